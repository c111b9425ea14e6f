// Package waiter polls an operation until a resource reaches a state.
package waiter

import "errors"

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

// Wait polls until an acceptor matches. The stand-in only reads what it
// would poll.
func (w *Waiter) Wait() error {
	if w.Config == nil || w.Config.Operation == "" {
		return errors.New("waiter: no operation to poll")
	}
	return nil
}
