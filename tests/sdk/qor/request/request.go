// Package request holds requests, operations and handler lists.
package request

// Paginator names the members that carry page tokens.
type Paginator struct {
	InputTokens     []string
	OutputTokens    []string
	LimitToken      string
	TruncationToken string
}

// Operation describes one service operation.
type Operation struct {
	Name       string
	HTTPMethod string
	HTTPPath   string
	*Paginator
}

// Request is one request of an operation.
type Request struct {
	Operation *Operation
	Params    interface{}
	Data      interface{}
	Error     error
}

// New returns a request for the operation.
func New(op *Operation, params, data interface{}) *Request {
	return &Request{Operation: op, Params: params, Data: data}
}

// Send sends the request.
func (r *Request) Send() error { return r.Error }

// EachPage calls fn with each page of results until it returns false.
func (r *Request) EachPage(fn func(p interface{}, lastPage bool) bool) error {
	if err := r.Send(); err != nil {
		return err
	}
	fn(r.Data, true)
	return nil
}

// NamedHandler is a handler with a name.
type NamedHandler struct {
	Name string
	Fn   func(*Request)
}

// HandlerList is an ordered list of handlers.
type HandlerList struct {
	list []NamedHandler
}

// PushBack appends a handler.
func (l *HandlerList) PushBack(f func(*Request)) { l.list = append(l.list, NamedHandler{Fn: f}) }

// PushBackNamed appends a named handler.
func (l *HandlerList) PushBackNamed(n NamedHandler) { l.list = append(l.list, n) }

// Handlers are the handler lists of a request's phases.
type Handlers struct {
	Sign           HandlerList
	Build          HandlerList
	Unmarshal      HandlerList
	UnmarshalMeta  HandlerList
	UnmarshalError HandlerList
}
