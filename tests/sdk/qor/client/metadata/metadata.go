// Package metadata describes a service client.
package metadata

// ClientInfo describes the service a client talks to.
type ClientInfo struct {
	ServiceName   string
	APIVersion    string
	Endpoint      string
	SigningName   string
	SigningRegion string
	JSONVersion   string
	TargetPrefix  string
}
