package shapes

func TestedOnly() {}
