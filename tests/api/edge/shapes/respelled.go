// Features the printer spells otherwise than the source does: such a file
// is listed from its formatted text.
package shapes

const Hex = 0X1F

const Exp = 1E3

const Joined = 1+2

type Block [0X10]byte

func Parens() ((int)) { return 0 }

var Doubled ((chan int))
