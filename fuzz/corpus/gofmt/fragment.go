
	// A fragment.
	type S struct {
	_ struct{} `type:"structure"`
	Key *string `type:"string"`
	}

