// Package v2 signs requests.
package v2

import "qor.example/sdk/qor/request"

// Sign signs the request.
func Sign(r *request.Request) {}
