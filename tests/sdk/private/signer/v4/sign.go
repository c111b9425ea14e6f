// Package v4 signs requests.
package v4

import "qor.example/sdk/qor/request"

// Sign signs the request.
func Sign(r *request.Request) {}
