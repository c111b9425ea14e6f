package widgets

const (
	// @enum State
	StatePending = "pending"
	// @enum State
	StateShuttingDown = "shutting-down"
)
