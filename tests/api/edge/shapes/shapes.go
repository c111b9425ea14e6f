// Hand-written source with the declaration forms a listing meets beyond
// what the generator writes today.
package shapes

import (
	"io"
	"net/http"
)

const (
	KindNone Kind = iota
	KindRound
	KindSquare
	kindHidden
	KindLast
)

const A, B, c = 1, "two", 3.0

const Mask = 1<<3 | 1<<5

const Long = "a" +
	"b" +
	"c"

const Commented = 1 /* one */ + 2 // not part of it

const Sum = 1 + /* a comment
	over lines */2 + // and to the end
	3 /* "quoted" */ + len("//not a comment") + '/' + len(`/*raw*/`)

const Raw = `line one
	line two`

var (
	Default = Options{Size: 3, Name: "x"}
	Spread  = []int{
		1,
		2,
	}
	Typed       int64 = 7
	Left, Right       = split()
	hidden            = 1
	ErrA, ErrB  error
	Handler     func(w http.ResponseWriter, r *http.Request) (n int, err error)
)

type Kind int

type Alias = map[string][]*Options

type Options struct {
	Size, Count int
	Name        string `json:"name"`
	lower       bool
	io.Reader
	*Embedded
	embedded
	Inline struct {
		A, B int
		c    string
	}
	Empty   struct{}
	Any     interface{}
	Small   interface{ Close() error }
	Ch      chan<- int
	Rch     <-chan []byte
	Both    chan (<-chan int)
	Arr     [4]byte
	Grid    [2 * 3][]float64
	Fn      func(int, ...string) func() (bool, error)
	Ptr     **Options
	Generic Pair[string, int]
	_       struct{}
}

type Embedded struct{}

type embedded struct{ Visible int }

type Doer interface {
	io.Closer
	Do(ctx Context, names ...string) (result string, err error)
	Named(a, b int) (x int)
	Nothing()
	private() int
}

type Context interface{}

type Number interface {
	~int | ~int64 | float64
}

type Pair[K comparable, V any] struct {
	Key   K
	Value V
}

type (
	Grouped  string
	grouped2 string
)

func New(size int, opts ...*Options) *Options { return nil }

func Split(s string) (head, tail string) { return "", "" }

func Nothing() {}

func Named() (err error) { return nil }

func Map[K comparable, V any](m map[K]V, f func(K, V) bool) []K { return nil }

func (o *Options) Read(p []byte) (int, error) { return 0, nil }

func (o Options) String() string { return "" }

func (o *Options) hidden() {}

func (e embedded) Visible2() int { return 0 }

func (p *Pair[K, V]) Swap() (V, K) { return p.Value, p.Key }

func (Kind) Valid() bool { return true }

func split() (int, int) { return 1, 2 }

func init() {}

const lower = 1
const Upper = 2

var _ = 1

type lowerT int

const AfterLower = 3

func Shape() struct{ A int } { return struct{ A int }{} }

func Iface() interface{ M() } { return nil }

func Tricky() string {
	s := "}" + `}` + string('}') /* } */
	return s                     // }
}

func External(int) int

var Callback = func(a int) int {
	return a
}

func (lowerT) Hidden() int { return 0 }

func Last() {}
