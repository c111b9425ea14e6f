package shapesiface

import "example/shapes"

type ShapesAPI interface {
	New(int, ...*shapes.Options) *shapes.Options
	Split(string) (string, string)
	Each(func(p *shapes.Options, last bool) (shouldContinue bool)) error
}

var _ ShapesAPI = (*impl)(nil)

type impl struct{}
