// Comments whose last characters are Unicode white space beyond Latin-1:
// the layout drops them as it drops trailing blanks.
package cases

type T struct {
	// A member.  
	X int // ogham 
	Y int // en quad 
	Z int // hair space 
}

// A variable.　
var v int // narrow 

func f() {
	v = 1 // medium 
	// line 
	v = 2 /* block  */
}
