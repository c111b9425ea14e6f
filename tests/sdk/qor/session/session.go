// Package session gives clients their configuration.
package session

import (
	"qor.example/sdk/qor"
	"qor.example/sdk/qor/client"
)

// Session is a configuration provider.
type Session struct {
	Config *qor.Config
}

// New returns a session.
func New(cfgs ...*qor.Config) *Session {
	s := &Session{Config: qor.NewConfig()}
	if len(cfgs) > 0 && cfgs[0] != nil {
		s.Config = cfgs[0]
	}
	return s
}

// ClientConfig gives a client of the service its configuration.
func (s *Session) ClientConfig(serviceName string, cfgs ...*qor.Config) client.Config {
	return client.Config{Config: s.Config}
}
