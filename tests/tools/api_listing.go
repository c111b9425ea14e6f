// Prints the exported API of every package below a directory, one feature a
// line, as go/parser reads the source: the judge of the listings smelter
// writes with -api.
//
//	api_listing <packages dir> <import path of that dir> <out dir>
//
// Every directory P of the packages dir is a package, with import path
// "<import path>/P", and so is every directory Q inside P that holds Go
// files ("<import path>/P/Q"); the features of both go to <out dir>/P.txt,
// sorted by byte value, without duplicates, each line followed by a line
// break. Files whose names end in _test.go are left out.
//
// The lines:
//
//	pkg <path>, const N = <value>            (const N T = <value> with a type)
//	pkg <path>, var N T                      (var N = <value> without a type)
//	pkg <path>, func N(<param types>) <results>
//	pkg <path>, method (<receiver type>) N(<param types>) <results>
//	pkg <path>, type N struct                then "type N struct, F T" and
//	                                         "type N struct, embedded T"
//	pkg <path>, type N interface             then "type N interface, M(...) ..."
//	                                         and "type N interface, embedded T"
//	pkg <path>, type N T / type N = T
//
// Parameter names are dropped, each name of "a, b T" counting as one T; no
// result writes nothing, one " T", several " (T1, T2)". Types are spelled
// from the tree in the source's form (struct and interface types on one
// line: "struct{ A int; B string }", "interface{ M() }", tags left out).
// Values are the source text without comments, each run of white space that
// holds a line break or stood around a comment made one space; a constant
// without type and value repeats the previous entry's. Unexported names, and
// methods of unexported types, are left out.
package main

import (
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"path/filepath"
	"sort"
	"strings"
)

type lister struct {
	fset     *token.FileSet
	src      []byte
	comments []*ast.Comment // in source order
	prefix   string
	lines    []string
}

func (l *lister) emit(feature string) { l.lines = append(l.lines, l.prefix+feature) }

func isBlank(c byte) bool { return c == ' ' || c == '\t' || c == '\r' || c == '\n' }

// The source text of the node without its comments, each run of white space
// that holds a line break or stood around a comment made one space.
func (l *lister) sourceText(n ast.Node) string {
	start, end := l.fset.Position(n.Pos()).Offset, l.fset.Position(n.End()).Offset
	// A comment becomes a carriage return, or its line breaks when it spans lines.
	var text []byte
	at := start
	i := sort.Search(len(l.comments), func(i int) bool { return l.fset.Position(l.comments[i].Pos()).Offset >= start })
	for ; i < len(l.comments); i++ {
		c := l.comments[i]
		cs, ce := l.fset.Position(c.Pos()).Offset, l.fset.Position(c.End()).Offset
		if ce > end {
			break
		}
		text = append(text, l.src[at:cs]...)
		if breaks := strings.Count(c.Text, "\n"); strings.HasPrefix(c.Text, "/*") && breaks > 0 {
			text = append(text, strings.Repeat("\n", breaks)...)
		} else if strings.HasPrefix(c.Text, "/*") {
			text = append(text, '\r')
		}
		at = ce
	}
	text = append(text, l.src[at:end]...)
	var b strings.Builder
	for i := 0; i < len(text); {
		if !isBlank(text[i]) {
			b.WriteByte(text[i])
			i++
			continue
		}
		j, lineBreak := i, false
		for j < len(text) && isBlank(text[j]) {
			lineBreak = lineBreak || text[j] == '\n' || text[j] == '\r'
			j++
		}
		if lineBreak {
			b.WriteByte(' ')
		} else {
			b.Write(text[i:j])
		}
		i = j
	}
	return b.String()
}

func (l *lister) types(list *ast.FieldList) string {
	if list == nil {
		return ""
	}
	var parts []string
	for _, f := range list.List {
		n := len(f.Names)
		if n == 0 {
			n = 1
		}
		for i := 0; i < n; i++ {
			parts = append(parts, l.typ(f.Type))
		}
	}
	return strings.Join(parts, ", ")
}

func (l *lister) typeParams(list *ast.FieldList) string {
	if list == nil {
		return ""
	}
	return "[" + strings.Join(l.namedTypes(list), ", ") + "]"
}

// Each field of the list as its names, a blank and its type ("a, b int"),
// or its type alone.
func (l *lister) namedTypes(list *ast.FieldList) []string {
	var parts []string
	for _, f := range list.List {
		var names []string
		for _, n := range f.Names {
			names = append(names, n.Name)
		}
		p := strings.Join(names, ", ")
		if p != "" {
			p += " "
		}
		parts = append(parts, p+l.typ(f.Type))
	}
	return parts
}

func (l *lister) signature(t *ast.FuncType) string {
	s := "(" + l.types(t.Params) + ")"
	results := t.Results.NumFields()
	switch {
	case results == 1:
		s += " " + l.types(t.Results)
	case results > 1:
		s += " (" + l.types(t.Results) + ")"
	}
	return s
}

func (l *lister) element(f *ast.Field) string {
	sig, ok := f.Type.(*ast.FuncType)
	if len(f.Names) == 0 || !ok {
		return l.typ(f.Type)
	}
	return f.Names[0].Name + l.signature(sig)
}

func (l *lister) typ(e ast.Expr) string {
	switch t := e.(type) {
	case *ast.Ident:
		return t.Name
	case *ast.SelectorExpr:
		return l.typ(t.X) + "." + t.Sel.Name
	case *ast.StarExpr:
		return "*" + l.typ(t.X)
	case *ast.ParenExpr:
		return "(" + l.typ(t.X) + ")"
	case *ast.Ellipsis:
		if t.Elt == nil {
			return "..."
		}
		return "..." + l.typ(t.Elt)
	case *ast.ArrayType:
		if t.Len == nil {
			return "[]" + l.typ(t.Elt)
		}
		return "[" + l.typ(t.Len) + "]" + l.typ(t.Elt)
	case *ast.MapType:
		return "map[" + l.typ(t.Key) + "]" + l.typ(t.Value)
	case *ast.ChanType:
		switch t.Dir {
		case ast.SEND:
			return "chan<- " + l.typ(t.Value)
		case ast.RECV:
			return "<-chan " + l.typ(t.Value)
		}
		return "chan " + l.typ(t.Value)
	case *ast.FuncType:
		return "func" + l.typeParams(t.TypeParams) + l.signature(t)
	case *ast.StructType:
		if len(t.Fields.List) == 0 {
			return "struct{}"
		}
		return "struct{ " + strings.Join(l.namedTypes(t.Fields), "; ") + " }"
	case *ast.InterfaceType:
		if len(t.Methods.List) == 0 {
			return "interface{}"
		}
		var parts []string
		for _, f := range t.Methods.List {
			parts = append(parts, l.element(f))
		}
		return "interface{ " + strings.Join(parts, "; ") + " }"
	case *ast.IndexExpr:
		return l.typ(t.X) + "[" + l.typ(t.Index) + "]"
	case *ast.IndexListExpr:
		var parts []string
		for _, x := range t.Indices {
			parts = append(parts, l.typ(x))
		}
		return l.typ(t.X) + "[" + strings.Join(parts, ", ") + "]"
	case *ast.BinaryExpr:
		if t.Op == token.OR {
			return l.typ(t.X) + " | " + l.typ(t.Y)
		}
	case *ast.UnaryExpr:
		if t.Op == token.TILDE {
			return "~" + l.typ(t.X)
		}
	}
	return l.sourceText(e)
}

// The name of the type that a receiver or an embedded field stands for.
func baseName(e ast.Expr) string {
	for {
		switch t := e.(type) {
		case *ast.StarExpr:
			e = t.X
		case *ast.ParenExpr:
			e = t.X
		case *ast.IndexExpr:
			e = t.X
		case *ast.IndexListExpr:
			e = t.X
		case *ast.SelectorExpr:
			return t.Sel.Name
		case *ast.Ident:
			return t.Name
		default:
			return ""
		}
	}
}

func (l *lister) fun(f *ast.FuncDecl) {
	if !token.IsExported(f.Name.Name) {
		return
	}
	line := "func "
	if f.Recv != nil {
		if len(f.Recv.List) == 0 {
			return
		}
		recv := f.Recv.List[0].Type
		if !token.IsExported(baseName(recv)) {
			return
		}
		line = "method (" + l.typ(recv) + ") "
	}
	l.emit(line + f.Name.Name + l.typeParams(f.Type.TypeParams) + l.signature(f.Type))
}

func (l *lister) values(g *ast.GenDecl) {
	isConst := g.Tok == token.CONST
	var last *ast.ValueSpec
	for _, s := range g.Specs {
		v := s.(*ast.ValueSpec)
		if isConst && v.Type == nil && len(v.Values) == 0 && last != nil {
			l.value(isConst, v, last)
			continue
		}
		last = v
		l.value(isConst, v, v)
	}
}

func (l *lister) value(isConst bool, entry, source *ast.ValueSpec) {
	for i, name := range entry.Names {
		if !token.IsExported(name.Name) {
			continue
		}
		line := "var " + name.Name
		if isConst {
			line = "const " + name.Name
		}
		if source.Type != nil {
			line += " " + l.typ(source.Type)
			if !isConst {
				l.emit(line)
				continue
			}
		}
		if len(source.Values) > 0 {
			if len(source.Values) == len(entry.Names) {
				line += " = " + l.sourceText(source.Values[i])
			} else {
				var parts []string
				for _, x := range source.Values {
					parts = append(parts, l.sourceText(x))
				}
				line += " = " + strings.Join(parts, ", ")
			}
		}
		l.emit(line)
	}
}

func (l *lister) typeEntry(t *ast.TypeSpec) {
	if !token.IsExported(t.Name.Name) {
		return
	}
	head := "type " + t.Name.Name + l.typeParams(t.TypeParams)
	if t.Assign.IsValid() {
		l.emit(head + " = " + l.typ(t.Type))
		return
	}
	switch st := t.Type.(type) {
	case *ast.StructType:
		head += " struct"
		l.emit(head)
		for _, f := range st.Fields.List {
			if len(f.Names) == 0 {
				if token.IsExported(baseName(f.Type)) {
					l.emit(head + ", embedded " + l.typ(f.Type))
				}
				continue
			}
			typ := l.typ(f.Type)
			for _, n := range f.Names {
				if token.IsExported(n.Name) {
					l.emit(head + ", " + n.Name + " " + typ)
				}
			}
		}
	case *ast.InterfaceType:
		head += " interface"
		l.emit(head)
		for _, f := range st.Methods.List {
			if _, ok := f.Type.(*ast.FuncType); len(f.Names) == 0 || !ok {
				l.emit(head + ", embedded " + l.typ(f.Type))
				continue
			}
			if token.IsExported(f.Names[0].Name) {
				l.emit(head + ", " + l.element(f))
			}
		}
	default:
		l.emit(head + " " + l.typ(t.Type))
	}
}

// Appends the features of the Go files of dir (not its test files).
func listDir(dir, importPath string, lines []string) ([]string, error) {
	entries, err := os.ReadDir(dir)
	if err != nil {
		return nil, err
	}
	for _, e := range entries {
		name := e.Name()
		if e.IsDir() || !strings.HasSuffix(name, ".go") || strings.HasSuffix(name, "_test.go") {
			continue
		}
		path := filepath.Join(dir, name)
		src, err := os.ReadFile(path)
		if err != nil {
			return nil, err
		}
		fset := token.NewFileSet()
		file, err := parser.ParseFile(fset, path, src, parser.ParseComments)
		if err != nil {
			return nil, err
		}
		l := &lister{fset: fset, src: src, prefix: "pkg " + importPath + ", ", lines: lines}
		for _, g := range file.Comments {
			l.comments = append(l.comments, g.List...)
		}
		for _, d := range file.Decls {
			switch d := d.(type) {
			case *ast.FuncDecl:
				l.fun(d)
			case *ast.GenDecl:
				for _, s := range d.Specs {
					if t, ok := s.(*ast.TypeSpec); ok {
						l.typeEntry(t)
					}
				}
				if d.Tok == token.CONST || d.Tok == token.VAR {
					l.values(d)
				}
			}
		}
		lines = l.lines
	}
	return lines, nil
}

func run(root, importPath, out string) error {
	packages, err := os.ReadDir(root)
	if err != nil {
		return err
	}
	if err := os.MkdirAll(out, 0o755); err != nil {
		return err
	}
	for _, p := range packages {
		if !p.IsDir() {
			continue
		}
		dir := filepath.Join(root, p.Name())
		lines, err := listDir(dir, importPath+"/"+p.Name(), nil)
		if err != nil {
			return err
		}
		subdirs, err := os.ReadDir(dir)
		if err != nil {
			return err
		}
		for _, q := range subdirs {
			if q.IsDir() {
				if lines, err = listDir(filepath.Join(dir, q.Name()), importPath+"/"+p.Name()+"/"+q.Name(), lines); err != nil {
					return err
				}
			}
		}
		sort.Strings(lines)
		var b strings.Builder
		for i, line := range lines {
			if i > 0 && line == lines[i-1] {
				continue
			}
			b.WriteString(line)
			b.WriteByte('\n')
		}
		if err := os.WriteFile(filepath.Join(out, p.Name()+".txt"), []byte(b.String()), 0o644); err != nil {
			return err
		}
	}
	return nil
}

func main() {
	if len(os.Args) != 4 {
		fmt.Fprintln(os.Stderr, "usage: api_listing <packages dir> <import path> <out dir>")
		os.Exit(2)
	}
	if err := run(os.Args[1], os.Args[2], os.Args[3]); err != nil {
		fmt.Fprintln(os.Stderr, "api_listing:", err)
		os.Exit(1)
	}
}
