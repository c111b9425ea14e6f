// Prints the syntax tree of each Go file named on the command line as go/parser
// builds it: for every node of the code, in source order (the order of
// ast.Inspect), a line "Kind pos end", then every comment group of the file
// and its comments. A position is "offset:line:column" (bytes, 1-based line
// and column) or "-" when absent. A node with a doc comment or a line comment
// also shows "doc=N" / "com=N", the index of that group among the file's
// comment groups. Each file starts with "== path"; a file go/parser rejects
// is reported as "!rejected" alone.
//
// The kinds are named as smelter's formatter names them (ImportEntry,
// ValueEntry and TypeEntry for the three kinds of specs), and the signature of
// a function declaration starts at its parameters, as in smelter's tree,
// where the func keyword belongs to the declaration alone. Built by
// tests/gofmt/positions_diff.py and compared there with ast_positions_tool.
package main

import (
	"bufio"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"reflect"
)

var kindNames = map[string]string{
	"ImportSpec": "ImportEntry",
	"ValueSpec":  "ValueEntry",
	"TypeSpec":   "TypeEntry",
}

type printer struct {
	out    *bufio.Writer
	fset   *token.FileSet
	groups map[*ast.CommentGroup]int
	// Signatures of function declarations: positioned from their parameters.
	declTypes map[*ast.FuncType]bool
}

func (p *printer) pos(x token.Pos) string {
	if !x.IsValid() {
		return "-"
	}
	q := p.fset.PositionFor(x, false) // as written, //line comments not applied
	return fmt.Sprintf("%d:%d:%d", q.Offset, q.Line, q.Column)
}

func (p *printer) attached(doc, com *ast.CommentGroup) {
	if doc != nil {
		fmt.Fprintf(p.out, " doc=%d", p.groups[doc])
	}
	if com != nil {
		fmt.Fprintf(p.out, " com=%d", p.groups[com])
	}
}

func (p *printer) node(n ast.Node) bool {
	switch n.(type) {
	case nil:
		return false
	case *ast.CommentGroup, *ast.Comment:
		return false
	}
	kind := reflect.TypeOf(n).Elem().Name()
	if k, ok := kindNames[kind]; ok {
		kind = k
	}
	start := n.Pos()
	if t, ok := n.(*ast.FuncType); ok && p.declTypes[t] {
		if t.TypeParams != nil {
			start = t.TypeParams.Pos()
		} else {
			start = t.Params.Pos()
		}
	}
	fmt.Fprintf(p.out, "%s %s %s", kind, p.pos(start), p.pos(n.End()))
	switch x := n.(type) {
	case *ast.File:
		p.attached(x.Doc, nil)
	case *ast.Field:
		p.attached(x.Doc, x.Comment)
	case *ast.ImportSpec:
		p.attached(x.Doc, x.Comment)
	case *ast.ValueSpec:
		p.attached(x.Doc, x.Comment)
	case *ast.TypeSpec:
		p.attached(x.Doc, x.Comment)
	case *ast.GenDecl:
		p.attached(x.Doc, nil)
	case *ast.FuncDecl:
		p.attached(x.Doc, nil)
		p.declTypes[x.Type] = true
	}
	p.out.WriteString("\n")
	return true
}

func main() {
	out := bufio.NewWriter(os.Stdout)
	defer out.Flush()
	for _, path := range os.Args[1:] {
		fmt.Fprintf(out, "== %s\n", path)
		fset := token.NewFileSet()
		f, err := parser.ParseFile(fset, path, nil, parser.ParseComments|parser.SkipObjectResolution)
		if err != nil {
			out.WriteString("!rejected\n")
			continue
		}
		p := &printer{out: out, fset: fset, groups: map[*ast.CommentGroup]int{},
			declTypes: map[*ast.FuncType]bool{}}
		for i, g := range f.Comments {
			p.groups[g] = i
		}
		ast.Inspect(f, p.node)
		for _, g := range f.Comments {
			fmt.Fprintf(out, "CommentGroup %s %s\n", p.pos(g.Pos()), p.pos(g.End()))
			for _, c := range g.List {
				fmt.Fprintf(out, "Comment %s %s\n", p.pos(c.Pos()), p.pos(c.End()))
			}
		}
	}
}
