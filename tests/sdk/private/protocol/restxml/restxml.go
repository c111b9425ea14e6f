// Package restxml marshals requests and responses of its protocol.
package restxml

import "qor.example/sdk/qor/request"

// Build marshals the request.
func Build(r *request.Request) {}

// Unmarshal unmarshals the response.
func Unmarshal(r *request.Request) {}

// UnmarshalMeta unmarshals the response metadata.
func UnmarshalMeta(r *request.Request) {}

// UnmarshalError unmarshals an error response.
func UnmarshalError(r *request.Request) {}
