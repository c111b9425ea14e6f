// The printer against layouts obtained from the reference formatter: each
// case is a source and the exact text the reference prints for it.
#include <gtest/gtest.h>

#include <string>

#include "private/gofmt/parser.h"
#include "private/gofmt/printer.h"

namespace smelter::gofmt {
namespace {

// One row of the table below. All members are pointers to string literals, which live as long as
// the program, so a row can be copied freely into the test parameters. Both texts of a row are
// parsed: source by the first test, want by the second. That is why want has to be a complete Go
// file too, and not just an excerpt of the layout.
struct LayoutCase {
  const char* name;
  const char* what;  // the behaviour the case pins down
  // A whole file with its package clause, written with the spacing the printer has to change. In
  // some rows, interface_methods for one, it already equals want, and the row then shows that the
  // printer leaves such a layout alone.
  const char* source;
  // Compared byte for byte, so tabs, blanks used for alignment and the final newline all count. In
  // struct_fields the longest name of the second section is Marker with 6 letters; with one blank
  // after it the types start 7 characters in, so Tags is followed by three blanks and Count by
  // two.
  const char* want;
};

// The path shared by both tests: source text to tree, then tree to text. Import sorting, build
// constraints and comment placement are all seen through this one result, so a mismatch may come
// from the parser as well as from the printer.
std::string Layout(const std::string& source) {
  ParseResult parsed = ParseFile(source);
  // A source that does not parse yields this text in place of a layout. It cannot pass for an
  // expected result, since each want starts with a package clause or a comment, and the failure
  // then shows the parser's message and position.
  if (!parsed.Ok()) return "parse error: " + parsed.error;
  // The tree belongs to parsed, which stays alive until the layout has been returned as a string
  // of its own.
  return LayoutFile(*parsed.file);
}

// The raw strings use go as their delimiter, so quotes, backquotes and line breaks of the Go
// source stand as they are and only the closing sequence with that delimiter ends them. Their text
// begins right after the opening parenthesis; a line break there would become part of the source.
// Tabs inside are real tabs, and an editor that turns them into blanks would break the expected
// texts. In a new row, want has to come from the reference formatter and not from this printer, or
// the test would only confirm what the printer does already.
const LayoutCase kCases[] = {
    {"import_runs",
     "Each run of imports is sorted on its own; exact duplicates go, a line comment moves with its import.",
     R"go(package p

import (
	"strings"
	"fmt"
	"fmt"
	q "qor.example/sdk/qor"

	"qor.example/sdk/private/protocol" // protocol
	"qor.example/sdk/private/protocol/jsonrpc"
	_ "embed"
)

import "os"
)go",
     R"go(package p

import (
	"fmt"
	q "qor.example/sdk/qor"
	"strings"

	_ "embed"
	"qor.example/sdk/private/protocol" // protocol
	"qor.example/sdk/private/protocol/jsonrpc"
)

import "os"
)go"},
    {"struct_fields",
     "Field names, types and tags align in columns; a comment line or blank line ends the section; one-line structs "
     "stay so unless tagged.",
     R"go(package p

// CreateWidgetInput is the input.
type CreateWidgetInput struct {
	_ struct{} `type:"structure"`

	// The name.
	//
	// Name is a required field
	Name *string `min:"1" type:"string" required:"true"`

	Tags map[string]*string `type:"map"`
	Count *int64 `type:"integer"`
	Items []*Item `locationNameList:"item" type:"list" flattened:"true"`
	Marker *string // no tag
	A, B int
	*Embedded
	io.Reader `json:"-"`
	createWidgetInputMetadata `json:"-" xml:"-"`
}

type createWidgetInputMetadata struct {
	SDKShapeTraits bool `type:"structure"`
}
type Empty struct{}
type Small struct{ A int }
type Tagged struct{ A int `x:"y"` }
)go",
     R"go(package p

// CreateWidgetInput is the input.
type CreateWidgetInput struct {
	_ struct{} `type:"structure"`

	// The name.
	//
	// Name is a required field
	Name *string `min:"1" type:"string" required:"true"`

	Tags   map[string]*string `type:"map"`
	Count  *int64             `type:"integer"`
	Items  []*Item            `locationNameList:"item" type:"list" flattened:"true"`
	Marker *string            // no tag
	A, B   int
	*Embedded
	io.Reader                 `json:"-"`
	createWidgetInputMetadata `json:"-" xml:"-"`
}

type createWidgetInputMetadata struct {
	SDKShapeTraits bool `type:"structure"`
}
type Empty struct{}
type Small struct{ A int }
type Tagged struct {
	A int `x:"y"`
}
)go"},
    {"const_var", "Const and var groups align names, types and values; a type column is kept across a run with values.",
     R"go(package p

const opCreateWidget = "CreateWidget"

const (
	// WidgetStatusActive is a WidgetStatus enum value
	WidgetStatusActive = "ACTIVE"

	// WidgetStatusDeleted is a WidgetStatus enum value
	WidgetStatusDeleted = "DELETED"
)

const (
	ServiceName = "widgets" // Service endpoint prefix API calls made to.
	EndpointsID = ServiceName // Service ID for Regions and Endpoints metadata.
	A int = 1
	BB, CC = 2, 3
	D
)

var (
	initClient func(*client.Client)
	initRequest = defaultInit
	count int = 0 // counter
)

var _ = fmt.Sprintf
var _ WidgetsAPI = (*widgets.Widgets)(nil)
var _ qor.Config
)go",
     R"go(package p

const opCreateWidget = "CreateWidget"

const (
	// WidgetStatusActive is a WidgetStatus enum value
	WidgetStatusActive = "ACTIVE"

	// WidgetStatusDeleted is a WidgetStatus enum value
	WidgetStatusDeleted = "DELETED"
)

const (
	ServiceName     = "widgets"   // Service endpoint prefix API calls made to.
	EndpointsID     = ServiceName // Service ID for Regions and Endpoints metadata.
	A           int = 1
	BB, CC          = 2, 3
	D
)

var (
	initClient  func(*client.Client)
	initRequest     = defaultInit
	count       int = 0 // counter
)

var _ = fmt.Sprintf
var _ WidgetsAPI = (*widgets.Widgets)(nil)
var _ qor.Config
)go"},
    {"operation_literals",
     "A one-line composite literal stays one line; a multi-line one aligns its keys, except around a multi-line value.",
     R"go(package p

func (c *Widgets) ListWidgetsRequest(input *ListWidgetsInput) (req *request.Request, output *ListWidgetsOutput) {
	op := &request.Operation{Name: opListWidgets, HTTPMethod: "POST", HTTPPath: "/", Paginator: &request.Paginator{InputTokens: []string{"NextToken"}, OutputTokens: []string{"NextToken"}, LimitToken: "MaxResults", TruncationToken: ""}}
	op = &request.Operation{
		Name: opListWidgets,
		HTTPMethod: "POST",
		HTTPPath: "/",
		Paginator: &request.Paginator{
			InputTokens: []string{"NextToken"},
			OutputTokens: []string{"NextToken"},
			LimitToken: "MaxResults",
			TruncationToken: "",
		},
	}

	if input == nil {
		input = &ListWidgetsInput{}
	}

	output = &ListWidgetsOutput{}
	req = c.newRequest(op, input, output)
	return
}
)go",
     R"go(package p

func (c *Widgets) ListWidgetsRequest(input *ListWidgetsInput) (req *request.Request, output *ListWidgetsOutput) {
	op := &request.Operation{Name: opListWidgets, HTTPMethod: "POST", HTTPPath: "/", Paginator: &request.Paginator{InputTokens: []string{"NextToken"}, OutputTokens: []string{"NextToken"}, LimitToken: "MaxResults", TruncationToken: ""}}
	op = &request.Operation{
		Name:       opListWidgets,
		HTTPMethod: "POST",
		HTTPPath:   "/",
		Paginator: &request.Paginator{
			InputTokens:     []string{"NextToken"},
			OutputTokens:    []string{"NextToken"},
			LimitToken:      "MaxResults",
			TruncationToken: "",
		},
	}

	if input == nil {
		input = &ListWidgetsInput{}
	}

	output = &ListWidgetsOutput{}
	req = c.newRequest(op, input, output)
	return
}
)go"},
    {"required_comments",
     "Trailing comments in composite literals align; a lone comment before the closing brace keeps the indentation.",
     R"go(package p

func Example() {
	input := &widgets.PutInput{
		Items: []*widgets.Item{ // Required
			&widgets.Item{ // Required
				Key: qor.String("Key"), // Required
				Value: qor.String("Value"),
			},
			// More values...
		},
		Tags: map[string]*string{
			"Key": qor.String("Value"), // Required
			// More values...
		},
		Name: qor.String("name"), // Required
	}
	_ = input
}
)go",
     R"go(package p

func Example() {
	input := &widgets.PutInput{
		Items: []*widgets.Item{ // Required
			&widgets.Item{ // Required
				Key:   qor.String("Key"), // Required
				Value: qor.String("Value"),
			},
			// More values...
		},
		Tags: map[string]*string{
			"Key": qor.String("Value"), // Required
			// More values...
		},
		Name: qor.String("name"), // Required
	}
	_ = input
}
)go"},
    {"interface_methods", "Interface methods keep their blank lines; a one-method interface on one line stays so.",
     R"go(package widgetsiface

// WidgetsAPI provides an interface to enable mocking the
// widgets.Widgets service client's API operation,
type WidgetsAPI interface {
	CreateWidget(*widgets.CreateWidgetInput) (*widgets.CreateWidgetOutput, error)
	CreateWidgetWithContext(qor.Context, *widgets.CreateWidgetInput, ...request.Option) (*widgets.CreateWidgetOutput, error)
	CreateWidgetRequest(*widgets.CreateWidgetInput) (*request.Request, *widgets.CreateWidgetOutput)

	ListWidgetsPages(*widgets.ListWidgetsInput, func(*widgets.ListWidgetsOutput, bool) bool) error
	WaitUntilWidgetActive(*widgets.DescribeWidgetInput) error
}

type Small interface{ M() }
type Empty interface{}
)go",
     R"go(package widgetsiface

// WidgetsAPI provides an interface to enable mocking the
// widgets.Widgets service client's API operation,
type WidgetsAPI interface {
	CreateWidget(*widgets.CreateWidgetInput) (*widgets.CreateWidgetOutput, error)
	CreateWidgetWithContext(qor.Context, *widgets.CreateWidgetInput, ...request.Option) (*widgets.CreateWidgetOutput, error)
	CreateWidgetRequest(*widgets.CreateWidgetInput) (*request.Request, *widgets.CreateWidgetOutput)

	ListWidgetsPages(*widgets.ListWidgetsInput, func(*widgets.ListWidgetsOutput, bool) bool) error
	WaitUntilWidgetActive(*widgets.DescribeWidgetInput) error
}

type Small interface{ M() }
type Empty interface{}
)go"},
    {"func_literals", "Short function bodies written on one line stay there; longer ones are broken.",
     R"go(package p

func f() {
	fn := func() { return }
	add := func(a, b int) int { return a + b }
	long := func(a, b int) int { x := a + b; y := x * 2; return x + y + a + b + 1000000000000000000 }
	p := request.Pagination{
		NewRequest: func() (*request.Request, error) {
			req, _ := c.ListWidgetsRequest(inCpy)
			return req, nil
		},
	}
	sort.Slice(s, func(i, j int) bool { return s[i] < s[j] })
	_, _, _, _ = fn, add, long, p
}

func short() int { return 1 }

func empty() {}
)go",
     R"go(package p

func f() {
	fn := func() { return }
	add := func(a, b int) int { return a + b }
	long := func(a, b int) int { x := a + b; y := x * 2; return x + y + a + b + 1000000000000000000 }
	p := request.Pagination{
		NewRequest: func() (*request.Request, error) {
			req, _ := c.ListWidgetsRequest(inCpy)
			return req, nil
		},
	}
	sort.Slice(s, func(i, j int) bool { return s[i] < s[j] })
	_, _, _, _ = fn, add, long, p
}

func short() int { return 1 }

func empty() {}
)go"},
    {"binary_spacing", "Blanks around binary operators depend on precedence and nesting depth.",
     R"go(package p

func f() {
	a := b*c + d
	a = b + c*d - e/f
	a = (b + c) * d
	a = b*c*d + e
	a = x[i+1 : j*2]
	a = x[i+1:]
	a = f(b*c+d, e)
	a = b << 2 | c & d
	ok := a == b || c*d+e > f && !g
	ok = -a + ^b - (-c)
	ok = a && (b || c)
	x := a*b +
		c*d
	_, _ = ok, x
}
)go",
     R"go(package p

func f() {
	a := b*c + d
	a = b + c*d - e/f
	a = (b + c) * d
	a = b*c*d + e
	a = x[i+1 : j*2]
	a = x[i+1:]
	a = f(b*c+d, e)
	a = b<<2 | c&d
	ok := a == b || c*d+e > f && !g
	ok = -a + ^b - (-c)
	ok = a && (b || c)
	x := a*b +
		c*d
	_, _ = ok, x
}
)go"},
    {"keyvalue_sections",
     "Key alignment breaks at blank lines, multi-line entries and keys much longer than the others.",
     R"go(package p

var m = map[string]int{
	"a": 1,
	"bb": 2,
	"a-key-that-is-much-much-longer-than-all-the-others-here": 3,
	"c": 4,

	"after-blank": 5,
	"d": 6,
}

var s = Struct{
	Short: 1,
	Multi: T{
		A: 1,
	},
	Another: 2,
	X: 3,
}
)go",
     R"go(package p

var m = map[string]int{
	"a":  1,
	"bb": 2,
	"a-key-that-is-much-much-longer-than-all-the-others-here": 3,
	"c": 4,

	"after-blank": 5,
	"d":           6,
}

var s = Struct{
	Short: 1,
	Multi: T{
		A: 1,
	},
	Another: 2,
	X:       3,
}
)go"},
    {"control_flow", "Parentheses around control clauses go; case clauses, labels and else placement.",
     R"go(package p

func f(a, b int) (int, error) {
	if (a == b) {
		return 0, nil
	} else if x := a - b; x > 0 {
		return x, nil
	} else {
		a++
	}
	switch v := a; v {
	case 1, 2:
		fallthrough
	case 3:
	default:
		break
	}
	switch t := x.(type) {
	case int:
		_ = t
	}
	for i := 0; i < 10; i++ {
		continue
	}
	for (a < b) {
		a++
	}
	for k, v := range m {
		_, _ = k, v
	}
outer:
	for range ch {
		select {
		case v := <-ch:
			_ = v
			break outer
		default:
		}
	}
	goto outer
}
)go",
     R"go(package p

func f(a, b int) (int, error) {
	if a == b {
		return 0, nil
	} else if x := a - b; x > 0 {
		return x, nil
	} else {
		a++
	}
	switch v := a; v {
	case 1, 2:
		fallthrough
	case 3:
	default:
		break
	}
	switch t := x.(type) {
	case int:
		_ = t
	}
	for i := 0; i < 10; i++ {
		continue
	}
	for a < b {
		a++
	}
	for k, v := range m {
		_, _ = k, v
	}
outer:
	for range ch {
		select {
		case v := <-ch:
			_ = v
			break outer
		default:
		}
	}
	goto outer
}
)go"},
    {"comments_placement", "Doc, line, block and inline comments keep their places.",
     R"go(// Package p is documented.
package p

/*
 * A block comment
 * with stars.
 */

// F does things.
func F() {
	// leading
	x := 1 // trailing
	yy := 22 // aligned with the one above

	/* inline */ z := 3
	_ = x /* mid */ + yy
	// last in block
}

var v = T{
	A: 1, // one
	BBB: 2, // two
}
)go",
     R"go(// Package p is documented.
package p

/*
 * A block comment
 * with stars.
 */

// F does things.
func F() {
	// leading
	x := 1   // trailing
	yy := 22 // aligned with the one above

	/* inline */
	z := 3
	_ = x /* mid */ + yy
	// last in block
}

var v = T{
	A:   1, // one
	BBB: 2, // two
}
)go"},
    {"literals_blank_lines",
     "Number prefixes and exponents are lower-cased; runs of blank lines shrink to one and vanish at block edges.",
     R"go(package p



var a = 0X1F + 0XabP3 + 1E6 + 0O17 + 0B101 + 0x1f
var s = "tab\there" + `raw
string`


func f() {

	x := 1


	y := 2

}
)go",
     R"go(package p

var a = 0x1F + 0xabp3 + 1e6 + 0o17 + 0b101 + 0x1f
var s = "tab\there" + `raw
string`

func f() {

	x := 1

	y := 2

}
)go"},
    {"one_line_limits",
     "A struct or interface stays on one line only if its single element is small; a type parameter keeps the comma it "
     "needs.",
     R"go(package p

type S1 struct{ pkg.Typeeeeeeeeeeeeeeeeeeeeeee }
type S2 struct{ pkg.Typeeeeeeeeeeeeeeeeeeeeeeee }
type S3 struct{ AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA string }
type S4 struct{ A map[string]map[string]interfac }
type S5 struct{ A struct{ B int; C int } }
type I1 interface{ M(aaaaaaaaaaaa, bbbbbbbbbbbbb int) }
type I2 interface{ aaaaaaaaaaaaa | bbbbbbbbbbbbbbb }
type I3 interface{ ~int }

type _[P *struct{}] struct{}
type _[P *int,] int
type _[P *struct{} | int] struct{}
)go",
     R"go(package p

type S1 struct{ pkg.Typeeeeeeeeeeeeeeeeeeeeeee }
type S2 struct {
	pkg.Typeeeeeeeeeeeeeeeeeeeeeeee
}
type S3 struct{ AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA string }
type S4 struct {
	A map[string]map[string]interfac
}
type S5 struct {
	A struct {
		B int
		C int
	}
}
type I1 interface {
	M(aaaaaaaaaaaa, bbbbbbbbbbbbb int)
}
type I2 interface {
	aaaaaaaaaaaaa | bbbbbbbbbbbbbbb
}
type I3 interface{ ~int }

type _[P *struct{}] struct{}
type _[P *int,] int
type _[P *struct{} | int] struct{}
)go"},
    {"build_constraints",
     "Constraint comments gather in one block before the package clause; a //go:build line governs and the // +build "
     "lines are rewritten from it.",
     R"go(// Copyright 2026 The Authors.

// +build linux darwin
// +build amd64

// Package p is documented.
package p

//go:build late

var x = 1
)go",
     R"go(// Copyright 2026 The Authors.

//go:build late
// +build late

// Package p is documented.
package p

var x = 1
)go"},
    {"import_block_end",
     "Of duplicate imports the one with a line comment is kept; a comment before the closing parenthesis keeps the "
     "indentation of the imports.",
     R"go(package p

import (
	"qor.example/sdk/qor/request"
	"qor.example/sdk/qor"
	"qor.example/sdk/qor" // kept: it has a comment
	"qor.example/sdk/qor"
// More imports...
)

var _ = request.New
)go",
     R"go(package p

import (
	"qor.example/sdk/qor" // kept: it has a comment
	"qor.example/sdk/qor/request"
	// More imports...
)

var _ = request.New
)go"},
    {"paren_stripping",
     "Parentheses around a control clause go, unless a composite literal of a named type inside them (even in a "
     "function literal) would then read as the block.",
     R"go(package p

func f() {
	if (a == b) {
	}
	if (x == T{}) {
	}
	if (func() bool { return x == T{} }()) {
	}
	for (x == []int{}[0]) {
	}
	switch (struct{ a T }{}) {
	}
}
)go",
     R"go(package p

func f() {
	if a == b {
	}
	if (x == T{}) {
	}
	if (func() bool { return x == T{} }()) {
	}
	for x == []int{}[0] {
	}
	switch struct{ a T }{} {
	}
}
)go"},
    {"import_comments_and_raw_paths",
     "A comment before an import stays before it when imports are sorted; a raw string path becomes a quoted one.",
     R"go(package p

import (
	"f" /* x */
	/* y */ "e" /* z */
	/* w */ g "g"
	/* m1 */ /* m2 */ "d" // t
)

import `os`

import (
	`b`
	a `a`
	/* c */ `c`
)
)go",
     R"go(package p

import (
	/* m1 */ /* m2 */ "d" // t
	/* y */ "e" /* z */
	"f"         /* x */
	/* w */ g "g"
)

import "os"

import (
	a "a"
	"b"
	/* c */ "c"
)
)go"},
    {"type_param_trailing_comma",
     "A single type parameter needs a trailing comma only when its constraint could read as an expression: *T alone, "
     "not *T | ~T.",
     R"go(package p

type _[P *T | ~T] struct{}
type _[P *T | T | ~T,] struct{}
type _[P *T,] struct{}
type _[P *T | T, Q any] struct{}
type _[P T | ~T,] struct{}
type _[P []T | T,] struct{}

func _[P *T | ~T,]() {}
)go",
     R"go(package p

type _[P *T | ~T] struct{}
type _[P *T | T | ~T] struct{}
type _[P *T,] struct{}
type _[P *T | T, Q any] struct{}
type _[P T | ~T] struct{}
type _[P []T | T] struct{}

func _[P *T | ~T]() {}
)go"},
    {"multiline_raw_string_ends_alignment",
     "A raw string spanning lines ends the alignment of the cells before it; what follows it on its line is separated "
     "by blanks.",
     R"go(package p

type T struct {
	A int `a:"x"` // c
	B int `b:
"y"` // d
	C int // e
}

var (
	ab = "x" // one
	b = `m
l` // two
	ccc = "y" // three
	d = 1 // four
)

func f() {
	_ = "xerror.test" //TODO-
	_ = []byte(`
foo
`) //TODO-
	_ = "x" // after
}
)go",
     R"go(package p

type T struct {
	A int `a:"x"` // c
	B int `b:
"y"` // d
	C int // e
}

var (
	ab = "x" // one
	b  = `m
l`  // two
	ccc = "y" // three
	d   = 1   // four
)

func f() {
	_ = "xerror.test" //TODO-
	_ = []byte(`
foo
`) //TODO-
	_ = "x" // after
}
)go"},
    {"import_duplicates_by_comment_text",
     "Entries with the same path and name sort by the text of their line comments: markers, directives and the first "
     "blank of a // comment left out.",
     R"go(package p

import (
	"io" // another
	"io" /* before */ // after
	"fmt" // b
	"fmt" //  a
	"os" //line x.go:1
	"os" // z
)
)go",
     R"go(package p

import (
	"fmt" //  a
	"fmt" // b
	"io"  /* before */ // after
	"io"  // another
	"os"  //line x.go:1
	"os"  // z
)
)go"},
};

// The fixture adds nothing of its own: it gives the tests GetParam(), and GoogleTest makes a new
// object for each test, so no row can influence another.
class PrinterLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Checks the change from source to want. For const_var this covers a column that some rows leave
// empty: ServiceName takes 11 characters and a blank, the type column holds int and a blank, so
// ServiceName is followed by five blanks before its = although it has no type.
TEST_P(PrinterLayoutTest, MatchesReference) {
  const LayoutCase& c = GetParam();
  // Layout returns a std::string, so the content is compared and not the pointer. The description
  // of the row is added to a failure, to tell which rule was broken without reading both texts.
  EXPECT_EQ(Layout(c.source), c.want) << c.what;
}

// Printing a finished layout must change nothing. The first test does not show this, because its
// input is usually untidy. It matters where the printer moves or rewrites things: in
// build_constraints a second pass must neither add another // +build line nor move the block
// again, and sorted imports must keep their order, including entries with equal paths that are
// ordered by their comments.
TEST_P(PrinterLayoutTest, ReferenceLayoutIsStable) {
  const LayoutCase& c = GetParam();
  // The expected text goes back through the parser, so this also fails if the layout no longer
  // means the same. In type _[P *int,] int the comma has to survive, since [P *int] would read as
  // an array length; in if (x == T{}) the parentheses have to survive, since T { would open the
  // block.
  EXPECT_EQ(Layout(c.want), c.want) << c.what;
}

// Each row runs once in each of the two tests above, as
// Reference/PrinterLayoutTest.MatchesReference/import_runs, for example. The function at the end
// takes the name from the row; without it GoogleTest would number the tests by their index, and
// inserting a row would rename those after it. A row added to the table is picked up here with no
// further change.
INSTANTIATE_TEST_SUITE_P(Reference, PrinterLayoutTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace smelter::gofmt
