// Package qorutil holds helpers of generated code.
package qorutil

import "fmt"

// Prettify returns a readable form of the value.
func Prettify(i interface{}) string { return fmt.Sprintf("%+v", i) }
