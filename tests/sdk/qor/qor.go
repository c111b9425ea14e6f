// Package qor holds the core values of the SDK: configuration and helpers
// that take the address of a value.
package qor

import (
	"io"
	"time"
)

// Config holds the settings of a client.
type Config struct {
	Region *string
}

// NewConfig returns an empty configuration.
func NewConfig() *Config { return &Config{} }

// WithRegion sets the region and returns the configuration.
func (c *Config) WithRegion(region string) *Config {
	c.Region = &region
	return c
}

// String returns a pointer to the value.
func String(v string) *string { return &v }

// Bool returns a pointer to the value.
func Bool(v bool) *bool { return &v }

// Int64 returns a pointer to the value.
func Int64(v int64) *int64 { return &v }

// Float64 returns a pointer to the value.
func Float64(v float64) *float64 { return &v }

// Time returns a pointer to the value.
func Time(v time.Time) *time.Time { return &v }

// ReaderSeekCloser wraps a reader as a stream body.
type ReaderSeekCloser struct {
	r io.Reader
}

// ReadSeekCloser wraps the reader.
func ReadSeekCloser(r io.Reader) ReaderSeekCloser { return ReaderSeekCloser{r} }

// Read reads from the wrapped reader.
func (r ReaderSeekCloser) Read(p []byte) (int, error) { return r.r.Read(p) }

// Seek seeks when the wrapped reader can.
func (r ReaderSeekCloser) Seek(offset int64, whence int) (int64, error) {
	if s, ok := r.r.(io.Seeker); ok {
		return s.Seek(offset, whence)
	}
	return 0, nil
}

// Close closes the wrapped reader when it can.
func (r ReaderSeekCloser) Close() error {
	if c, ok := r.r.(io.Closer); ok {
		return c.Close()
	}
	return nil
}
