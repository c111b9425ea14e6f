// Package client holds the base of every service client.
package client

import (
	"qor.example/sdk/qor"
	"qor.example/sdk/qor/client/metadata"
	"qor.example/sdk/qor/request"
)

// Config is what a configuration provider gives a client.
type Config struct {
	Config        *qor.Config
	Handlers      request.Handlers
	Endpoint      string
	SigningRegion string
}

// ConfigProvider gives clients their configuration.
type ConfigProvider interface {
	ClientConfig(serviceName string, cfgs ...*qor.Config) Config
}

// Client is the base of a service client.
type Client struct {
	Config     qor.Config
	ClientInfo metadata.ClientInfo
	Handlers   request.Handlers
}

// New returns a client.
func New(cfg qor.Config, info metadata.ClientInfo, handlers request.Handlers, options ...func(*Client)) *Client {
	c := &Client{Config: cfg, ClientInfo: info, Handlers: handlers}
	for _, o := range options {
		o(c)
	}
	return c
}

// NewRequest returns a request of the operation.
func (c *Client) NewRequest(op *request.Operation, params, data interface{}) *request.Request {
	return request.New(op, params, data)
}
