package p

var (
	a = []int{1, 2,
		3}
	m = map[string]struct{ x, y float64 }{"k": {1e3, 0x1p-2}}
	f = func(ch chan<- int) { ch <- 'x'; select { case <-time.After(1): default: } }
)

const (
	A, B = iota, iota * 2 /* c */
	C
)

func g[T any, U comparable](v ...T) (r T) {
	switch x := any(v).(type) {
	case nil:
	default:
		_ = x
	}
	goto L
L:
	return `raw
string`
}
