

	// Tag is a key and a value.
	type Tag struct {
	_ struct{} `type:"structure"`

	// The key.
	Key *string `type:"string" required:"true"`

	Value *string `type:"string"`
	}

	// String returns the string representation
	func (s Tag) String() string {
		return protocol.Prettify(s)
	}

