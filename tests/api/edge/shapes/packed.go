// Declarations packed on few lines, as no formatter writes them: semicolons
// end them, and comments sit between tokens.
package shapes; const lower2 = 1; const Upper2 = 2; type hidden3 struct{ A int }; type Shown3 /* c */ int
func packedLower() { _ = "}" }; func PackedUpper(a, /* b */ b int) (int) { return a }; var x3, Y3 = 1, 2
var Z3 = struct{ A int }{A: 1 /* one */}; func (s *hidden3) Method() {}; func (s *Shown3) Method() { if true { } }
const (Grouped3 = iota; grouped4; Grouped5)
var x4 /* a comma follows */, Y4 = 1, 2; type	lower5 int; var	Y5, y6 int
