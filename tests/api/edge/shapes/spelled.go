// Source laid out as no formatter writes it, listed from the tree the
// formatter lays out, which must give the lines of the formatted file.
package shapes

import "io"

type   Spaced   struct{A,B   int ; c string
	R   io.Reader   `tag:"x"`
	F func( a , b int ,rest ... string )( n int , err error )
	M map [ string ] [ ] * Spaced
}

func  (s * Spaced)Get( a ,b int )( x int ){ return 0 }

func (Spaced) One() (int) { return 0 }

type Small interface{M(int)(bool);io.Closer}

const (
	Word = "word"; Next
	Rune = 'r'
	Lines = `first
	second`
)

var V1, V2 = Word, "two"

func Generic [K comparable , V any]( m map[K]V )[]K{ return nil }
