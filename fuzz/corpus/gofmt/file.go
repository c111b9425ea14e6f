// Package p is small.
package p

import (
	"fmt"
	b "bytes"
)

type T struct {
	A int `json:"a"`
	BB []string // names
}

func (t *T) M(x, y int) (int, error) {
	if x > y { return x, nil }
	for i := range t.BB { fmt.Println(i) }
	return 0, fmt.Errorf("%d", b.MinRead)
}
