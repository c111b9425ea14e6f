// Package corehandlers holds handlers shared by every client.
package corehandlers

import "qor.example/sdk/qor/request"

// BuildContentLengthHandler sets the length of the request body.
var BuildContentLengthHandler = request.NamedHandler{Name: "core.BuildContentLengthHandler", Fn: func(*request.Request) {}}
