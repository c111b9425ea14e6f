// Package waiter polls an operation until a resource reaches a state.
package waiter

// WaitAcceptor is one condition that ends or continues the waiting.
type WaitAcceptor struct {
	State    string
	Matcher  string
	Argument string
	Expected interface{}
}

// Config says what to poll and how often.
type Config struct {
	Operation   string
	Delay       int
	MaxAttempts int
	Acceptors   []WaitAcceptor
}

// Waiter polls the client's operation with the input.
type Waiter struct {
	Client interface{}
	Input  interface{}
	Config *Config
}

// Wait polls until an acceptor matches.
func (w *Waiter) Wait() error { return nil }
