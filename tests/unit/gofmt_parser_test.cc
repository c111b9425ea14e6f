// The Go parser: trees, comments, positions, errors and the standard library.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "private/gofmt/ast_dump.h"
#include "private/gofmt/ast_walk.h"
#include "private/gofmt/parser.h"
#include "private/util/parallel.h"

namespace smelter::gofmt {
namespace {

// The tree of the first declaration of "package p\n" + decl.
std::string DumpDecl(const std::string& decl) {
  ParseResult r = ParseFile("package p\n" + decl);
  // A failed parse comes back as text in place of a tree, so a mismatch shows the parser's own
  // message and position.
  if (!r.Ok()) return "error: " + r.error;
  // Calling front() on an empty list is undefined, so a source that parses to no declaration gets
  // a text of its own.
  if (r.file->decls.empty()) return "no declaration";
  // Later declarations are ignored. The text is built while r is still alive, because r holds the
  // tree.
  return DumpNode(r.file->decls.front());
}

// The tree of the expression in "var _ = <expr>".
std::string DumpExpr(const std::string& expr) {
  ParseResult r = ParseFile("package p\nvar _ = " + expr + "\n");
  if (!r.Ok()) return "error: " + r.error;
  // The fixed var prefix makes the first declaration a GenDecl with one ValueEntry, so the results
  // of As are used without a null check.
  auto* d = As<GenDecl>(r.file->decls.front());
  return DumpNode(As<ValueEntry>(d->entries.front())->values.front());
}

// The tree of the statements of a function body.
std::string DumpStmts(const std::string& body) {
  ParseResult r = ParseFile("package p\nfunc f() {\n" + body + "\n}\n");
  if (!r.Ok()) return "error: " + r.error;
  std::string out;
  for (Stmt* s : As<FuncDecl>(r.file->decls.front())->body->list) {
    // One blank separates statements and none leads, so "go f()\ndefer g()" gives "(go (call f))
    // (defer (call g))".
    if (!out.empty()) out += " ";
    out += DumpNode(s);
  }
  return out;
}

// The nesting of the dump is what shows precedence, since parentheses from the source appear as
// their own paren nodes. In a << 1 | b &^ c both << and &^ bind tighter than |, so the | node is
// the outermost. Equal precedence groups to the left: a - b - c subtracts c last. Postfix forms
// bind before a unary operator, so the minus in -a.b[1](c) wraps the whole call.
TEST(GofmtParser, Precedence) {
  const std::pair<const char*, const char*> cases[] = {
      {"a + b*c", "(binary a + (binary b * c))"},
      {"a*b + c", "(binary (binary a * b) + c)"},
      {"a || b && c == d", "(binary a || (binary b && (binary c == d)))"},
      {"a - b - c", "(binary (binary a - b) - c)"},
      {"a << 1 | b &^ c", "(binary (binary a << 1) | (binary b &^ c))"},
      {"-a.b[1](c)", "(unary - (call (index (sel a b) 1) c))"},
      {"*p++", "error: 2:11: expected ';', found '++'"},
      {"<-ch + 1", "(binary (unary <- ch) + 1)"},
      {"!x == y", "(binary (unary ! x) == y)"},
      {"x.(T).y", "(sel (assert x T) y)"},
      {"a[1:2:3]", "(slice a 1 2 3)"},
      {"a[:]", "(slice a nil nil)"},
      {"f(a, b...)", "(call f a b ...)"},
      {"[]int{1, 2}[0]", "(index (lit (array nil int) 1 2) 0)"},
      {"map[string]int{\"a\": 1}", "(lit (map string int) (kv \"a\" 1))"},
      {"[...]T{{1}, {2}}", "(lit (array (... nil) T) (lit nil 1) (lit nil 2))"},
      {"func(x int) int { return x }",
       "(funclit (functype (fields (field x int)) (fields (field int))) (block (return x)))"},
      {"(*T)(nil)", "(call (paren (star T)) nil)"},
      {"<-chan int(nil)", "(unary <- (call (chan int) nil))"},  // as the language defines it
      {"(<-chan <-chan int)(nil)", "(call (paren (chan recv (chan recv int))) nil)"},
      {"make(chan<- struct{}, 1)", "(call make (chan send (struct (fields))) 1)"},
      {"Pair[int, string]{}", "(lit (indexlist Pair int string))"},
      {"f[int](x)", "(call (index f int) x)"},
  };
  for (const auto& [src, want] : cases) {
    // The trace adds the source to a failure, which would otherwise show just the two trees.
    SCOPED_TRACE(src);
    // DumpExpr returns a std::string, so this compares text and not pointers. EXPECT lets the
    // remaining cases run after a mismatch.
    EXPECT_EQ(DumpExpr(src), want);
  }
}

// After a plain type name in a header, a brace is ambiguous. In "if x == T {}" it must open the
// body, as otherwise T {} would be taken as a literal and the if would have no block. Parentheses,
// call arguments and the body of a function literal lift the restriction, and it applies again
// once they close: in "if f(T{}) {}" the first pair of braces is a literal and the second is the
// block.
TEST(GofmtParser, CompositeLiteralVersusBlockInHeaders) {
  const std::pair<const char*, const char*> cases[] = {
      // In a header a bare T{ opens the block ...
      {"if x == T {}", "(if nil (binary x == T) (block))"},
      {"for _, v := range s {}", "(range _ v := s (block))"},
      {"switch x {}", "(switch nil x (block))"},
      // ... but not inside parentheses, brackets or calls.
      {"if x == (T{}) {}", "(if nil (binary x == (paren (lit T))) (block))"},
      {"if f(T{}) {}", "(if nil (call f (lit T)) (block))"},
      {"for _, v := range []int{1} {}", "(range _ v := (lit (array nil int) 1) (block))"},
      {"if v := (T{}); v.ok {}", "(if (assign v := (paren (lit T))) (sel v ok) (block))"},
      // Literal types that are no names are always literals.
      {"for _, v := range map[int]int{} {}", "(range _ v := (lit (map int int)) (block))"},
      {"if x := func() T { return T{} }; x.ok {}",
       "(if (assign x := (funclit (functype (fields) (fields (field T))) (block (return (lit T))))) "
       "(sel x ok) (block))"},
  };
  for (const auto& [src, want] : cases) {
    SCOPED_TRACE(src);
    // A misread brace shows up either as an error text or as a (lit ...) where (block) is
    // expected.
    EXPECT_EQ(DumpStmts(src), want);
  }
}

// Absent parts print as nil and keep their place, so "for {" gives three of them before the block,
// and the nil in (assert x nil) stands for the word type in x.(type). An else-if is an if node
// nested in the last place of the outer one. A written semicolon gives (empty), while a label with
// no statement before the closing brace gets (empty implicit), so the tree tells the two apart.
TEST(GofmtParser, Statements) {
  const std::pair<const char*, const char*> cases[] = {
      {"x, y = y, x", "(assign x y = y x)"},
      {"L:\nfor {\nbreak L\n}", "(label L (for nil nil nil (block (branch break L))))"},
      {"switch t := x.(type) {\ncase int, nil:\ndefault:\n}",
       "(typeswitch nil (assign t := (assert x nil)) (block (case int nil :) (case default :)))"},
      {"select {\ncase v, ok := <-c:\ncase c <- 1:\ndefault:\n}",
       "(select (block (comm (assign v ok := (unary <- c)) :) (comm (send c 1) :) (comm nil :)))"},
      {"for i := 0; i < n; i++ {}", "(for (assign i := 0) (binary i < n) (incdec i ++) (block))"},
      {"for range c {}", "(range nil nil c (block))"},
      {"if a {} else if b {} else {}", "(if nil a (block) (if nil b (block) (block)))"},
      {"go f()\ndefer g()", "(go (call f)) (defer (call g))"},
      {"var x, y int = 1, 2", "(declstmt (gendecl var (value x y int 1 2)))"},
      {";", "(empty)"},
      {"L:", "(label L (empty implicit))"},
  };
  for (const auto& [src, want] : cases) {
    SCOPED_TRACE(src);
    EXPECT_EQ(DumpStmts(src), want);
  }
}

// A bracket after a type name opens either type parameters or an array length, and the parser has
// to decide from what follows. [P *C] reads as the product P * C, so it is a length; the comma in
// [P *C,] makes it a parameter P constrained by *C. [P *[]int] needs no comma, since []int cannot
// be a factor. In the dumps a functype starts with its type parameters when it has them, so it
// shows three parts for F and two for the method Push.
TEST(GofmtParser, GenericDeclarations) {
  const std::pair<const char*, const char*> cases[] = {
      {"type T[P any] struct{}", "(type T (fields (field P any)) (struct (fields)))"},
      {"type T[K comparable, V any] map[K]V", "(type T (fields (field K comparable) (field V any)) (map K V))"},
      {"type T[P ~int | ~string] int", "(type T (fields (field P (binary (unary ~ int) | (unary ~ string)))) int)"},
      // Array lengths that look like type parameter lists.
      {"type A [N]int", "(type A (array N int))"},
      {"type A [N * M]int", "(type A (array (binary N * M) int))"},
      {"type A [P *C]int", "(type A (array (binary P * C) int))"},
      {"type T[P *C,] int", "(type T (fields (field P (star C))) int)"},
      {"type T[P *[]int] int", "(type T (fields (field P (star (array nil int)))) int)"},
      {"type T[P []int] int", "(type T (fields (field P (array nil int))) int)"},
      {"type T[P, Q any] int", "(type T (fields (field P Q any)) int)"},
      // A slice or array type opening a union of any length.
      {"type T[P []int | int] int", "(type T (fields (field P (binary (array nil int) | int))) int)"},
      {"type T[P []int | int | ~int] int",
       "(type T (fields (field P (binary (binary (array nil int) | int) | (unary ~ int)))) int)"},
      {"type T[P [2]int | int | int, Q any] int",
       "(type T (fields (field P (binary (binary (array 2 int) | int) | int)) (field Q any)) int)"},
      {"func F[T []int | int | int]() {}",
       "(func nil F (functype (fields (field T (binary (binary (array nil int) | int) | int))) "
       "(fields) nil) (block))"},
      {"func F[K any, T [2]int | int | int]() {}",
       "(func nil F (functype (fields (field K any) (field T (binary (binary (array 2 int) | int) | int))) "
       "(fields) nil) (block))"},
      {"type T = map[string]int", "(type T = (map string int))"},
      {"type I interface{ ~int | float64; M(x int) string; fmt.Stringer; C[int] }",
       "(type I (interface (fields (field (binary (unary ~ int) | float64)) "
       "(field M (functype (fields (field x int)) (fields (field string)))) "
       "(field (sel fmt Stringer)) (field (index C int)))))"},
      {"func F[T any, PT interface{ *T }](x T) PT { return nil }",
       "(func nil F (functype (fields (field T any) (field PT (interface (fields (field (star T)))))) "
       "(fields (field x T)) (fields (field PT))) (block (return nil)))"},
      {"func (l *List[T]) Push(v T) {}",
       "(func (fields (field l (star (index List T)))) Push (functype (fields (field v T)) nil) (block))"},
      {"type S struct{ a, b int \"tag\"; *T; pkg.U; G[int] }",
       "(type S (struct (fields (field a b int \"tag\") (field (star T)) (field (sel pkg U)) "
       "(field (index G int)))))"},
  };
  for (const auto& [src, want] : cases) {
    SCOPED_TRACE(src);
    // A parse error arrives here as plain text, has no wrapper to strip, and is compared as it is.
    std::string got = DumpDecl(src);
    // Strip the declaration wrapper.
    const std::string prefix = got.rfind("(gendecl type ", 0) == 0 ? "(gendecl type " : "";
    // The prefix is 14 characters long and the wrapper's closing parenthesis is one more.
    // "(gendecl type (type A (array N int)))" becomes "(type A (array N int))". A function
    // declaration has no such wrapper and stays whole.
    if (!prefix.empty()) got = got.substr(prefix.size(), got.size() - prefix.size() - 1);
    EXPECT_EQ(got, want);
  }
}

// A comment can be held in two ways: the file lists each group, and a declaration, entry or field
// points to the group that documents it or ends its line. The source mixes groups that attach with
// groups that must not.
TEST(GofmtParser, CommentsAttachToDeclarationsEntriesAndFields) {
  const char* src =
      "// Package doc.\n"
      "package p // trailing\n"
      "\n"
      "// Doc of T.\n"
      "type T struct {\n"
      "\t// Doc of A.\n"
      "\tA int // line of A\n"
      "\tB int /* not a line comment */ }\n"
      "\n"
      "var (\n"
      "\t// Doc of x.\n"
      "\tx = 1 // line of x\n"
      ")\n"
      "\n"
      "// Floating.\n"
      "\n"
      "func f() {}\n";
  ParseResult r = ParseFile(src);
  ASSERT_TRUE(r.Ok()) << r.error;
  const File& f = *r.file;
  // ASSERT stops the test here, because the next line dereferences the pointer.
  ASSERT_NE(f.doc, nullptr);
  EXPECT_EQ(f.doc->list.front()->text, "// Package doc.");
  // The nine groups include three that no declaration, entry or field of this source owns: "//
  // trailing", the block comment after B, and "// Floating.". A parser that kept just the attached
  // ones would lose them for the printer.
  ASSERT_EQ(f.comments.size(), 9u);
  EXPECT_EQ(f.comments[1]->list.front()->text, "// trailing");

  auto* t = As<GenDecl>(f.decls[0]);
  // For a declaration without parentheses the comment above it belongs to the GenDecl. The grouped
  // var below is the opposite case.
  ASSERT_NE(t->doc, nullptr);
  EXPECT_EQ(t->doc->list.front()->text, "// Doc of T.");
  auto* st = As<StructType>(As<TypeEntry>(t->entries[0])->type);
  Field* a = st->fields->list[0];
  ASSERT_NE(a->doc, nullptr);
  EXPECT_EQ(a->doc->list.front()->text, "// Doc of A.");
  ASSERT_NE(a->comment, nullptr);
  EXPECT_EQ(a->comment->list.front()->text, "// line of A");
  // The closing brace follows this comment on the same line, so it does not end the line and is
  // not given to B.
  EXPECT_EQ(st->fields->list[1]->comment, nullptr);

  auto* v = As<GenDecl>(f.decls[1]);
  // Nothing stands directly above the var keyword. The comment inside the parentheses belongs to
  // the entry x and must not move up to the group.
  EXPECT_EQ(v->doc, nullptr);
  auto* x = As<ValueEntry>(v->entries[0]);
  ASSERT_NE(x->doc, nullptr);
  EXPECT_EQ(x->doc->list.front()->text, "// Doc of x.");
  ASSERT_NE(x->comment, nullptr);
  EXPECT_EQ(x->comment->list.front()->text, "// line of x");

  EXPECT_EQ(As<FuncDecl>(f.decls[2])->doc, nullptr);  // a blank line separates it
  // Comment groups are in source order.
  for (size_t i = 1; i < f.comments.size(); ++i) {
    // The comparison is strict, so a group listed twice fails as well as one out of order.
    EXPECT_LT(f.comments[i - 1]->Pos().offset, f.comments[i]->Pos().offset);
  }
}

// Adjacent lines form one group whatever their comment style: a and b make the first, while c, the
// block comment d and e make the second, with d and e sharing a line. The blank line is the only
// thing that separates them.
TEST(GofmtParser, CommentGroupsSplitAtBlankLines) {
  ParseResult r = ParseFile("package p\n\n// a\n// b\n\n// c\n/* d */ // e\nvar x int\n");
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.file->comments.size(), 2u);
  EXPECT_EQ(r.file->comments[0]->list.size(), 2u);
  EXPECT_EQ(r.file->comments[1]->list.size(), 3u);
  // This compares pointers: the declaration refers to the very group in the file's list, not to a
  // copy with the same text.
  EXPECT_EQ(As<GenDecl>(r.file->decls[0])->doc, r.file->comments[1]);
}

TEST(GofmtParser, DelimiterPositions) {
  ParseResult r = ParseFile(
      "package p\n"
      "func f(a int) {\n"
      "\tg(a,\n"
      "\t\tT{1})\n"
      "\tx := `raw\n"
      "string`\n"
      "}\n");
  ASSERT_TRUE(r.Ok()) << r.error;
  auto* fn = As<FuncDecl>(r.file->decls[0]);
  EXPECT_EQ(fn->func_pos.line, 2);
  EXPECT_EQ(fn->type->params->opening.column, 7);
  EXPECT_EQ(fn->type->params->closing.column, 13);
  EXPECT_EQ(fn->body->lbrace.column, 15);
  EXPECT_EQ(fn->body->rbrace.line, 7);
  // The brace is at column 1, so the end of the body is at column 2.
  EXPECT_EQ(fn->body->End().column, 2);
  auto* call = As<CallExpr>(As<ExprStmt>(fn->body->list[0])->x);
  EXPECT_EQ(call->lparen.line, 3);
  EXPECT_EQ(call->lparen.column, 3);
  EXPECT_EQ(call->rparen.line, 4);
  EXPECT_EQ(call->rparen.column, 7);
  auto* lit = As<CompositeLit>(call->args[1]);
  EXPECT_EQ(lit->lbrace.column, 4);
  EXPECT_EQ(lit->rbrace.column, 6);
  // A literal with a type starts at the type, one column before its brace here.
  EXPECT_EQ(lit->Pos().column, 3);
  auto* raw = As<BasicLit>(As<AssignStmt>(fn->body->list[1])->rhs[0]);
  // The value is the source text with its backquotes and line break, not the decoded string.
  EXPECT_EQ(raw->value, "`raw\nstring`");
  EXPECT_EQ(raw->End().line, 6);
  // The literal ends on the line after the one it started on. The text string` there is 7
  // characters long, so its end is at column 8 of that line; adding the length of the value to the
  // start column would give a wrong answer.
  EXPECT_EQ(raw->End().column, 8);
  // PosFor works the column out again from the offset alone and must agree with the position
  // stored in the tree.
  EXPECT_EQ(r.file->PosFor(raw->End().offset).column, 8);
}

// The dump with positions names every field: tokens where they are, absent
// optional parts, comment groups attached by index, then the file's groups.
TEST(GofmtParser, DumpWithPositionsNamesEveryField) {
  ParseResult r = ParseFile("package p\n\n// D.\nvar x = f(a...) // c\n");
  ASSERT_TRUE(r.Ok()) << r.error;
  // Two ranges are easy to break here. The file ends at 4:16, with its last declaration, although
  // the comment after it runs to 4:21. The doc and line comments print as #0 and #1, indexes into
  // the comments list at the end, so their text appears once.
  EXPECT_EQ(DumpNodeWithPositions(r.file.get()),
            "(File@1:1-@4:16 package@1:1 name=(Ident@1:9-@1:10 name=p@1:9) decls=["
            "(GenDecl@4:1-@4:16 doc=#0 tok=var@4:1 entries=["
            "(ValueEntry@4:5-@4:16 names=[(Ident@4:5-@4:6 name=x@4:5)] type=nil values=["
            "(CallExpr@4:9-@4:16 fun=(Ident@4:9-@4:10 name=f@4:9) lparen@4:10 "
            "args=[(Ident@4:11-@4:12 name=a@4:11)] ellipsis@4:12 rparen@4:15)] comment=#1)])] "
            "comments=[(CommentGroup@3:1-@3:6 list=[(Comment@3:1-@3:6 text=// D.@3:1)]) "
            "(CommentGroup@4:17-@4:21 list=[(Comment@4:17-@4:21 text=// c@4:17)])] start@1:1)");
  // The short form of the same tree leaves out positions and comments, so the tables of the other
  // tests need not spell them out.
  EXPECT_EQ(DumpNode(r.file.get()), "(file p (gendecl var (value x nil (call f a ...))))");
}

// One source with the result expected of it. An empty want marks a source that must parse.
struct BrokenCase {
  const char* src;
  const char* want;  // the whole error text, as the reference prints it
};

// Where the position falls depends on the kind of error. Unterminated strings and comments are
// reported at their opening, so "abc is at 2:9. A bad digit is reported at the digit: in 08 the 0
// is at 9 and the 8 at 10. A missing comma is reported at the line break, here column 24. At the
// end of the input a final newline starts no new line: after a brace at 4:1 and a newline at 4:2,
// EOF is at 4:3.
TEST(GofmtParser, BrokenInputsGiveTheFirstErrorsPosition) {
  const BrokenCase cases[] = {
      {"package p\nvar s = \"abc", "2:9: string literal not terminated"},
      {"package p\nvar s = `abc\n\nfunc f() {}\n", "2:9: raw string literal not terminated"},
      {"package p\nvar x = 1 )\n", "2:11: expected declaration, found ')'"},
      {"package p\nvar s = \"a\"b\"\n", "2:12: expected ';', found b"},
      {"package p\nfunc f() {\n\tif x {\n}\n", "4:3: expected '}', found 'EOF'"},
      {"package p\nfunc f() {}}\n", "2:12: expected declaration, found '}'"},
      {"package p\nvar x = 0x\n", "2:11: hexadecimal literal has no digits"},
      {"package p\nvar x = 08\n", "2:10: invalid digit '8' in octal literal"},
      {"package p\nvar x = 1 /* abc\n", "2:11: comment not terminated"},
      {"package p\nfunc f() { x := []int{1\n} }\n", "2:24: missing ',' before newline in composite literal"},
      {"package p\nfunc f(a int, b) {}\n", "2:8: mixed named and unnamed parameters"},
      {"package p\ntype T[P any, Q] struct{}\n", "2:15: all type parameters must be named"},
      {"package p\nfunc f() { for i := 0; i < 3 {} }\n", "2:30: expected ';', found '{'"},
      {"package p\nimport x 5\n", "2:10: expected 'STRING', found 5"},
      {"package p\nfunc f() { if x := 1 {} }\n",
       "2:15: expected boolean expression, found assignment (missing parentheses around composite literal?)"},
      {"package p\nfunc f()\n{\n}\n", "3:1: unexpected semicolon or newline before {"},
      {"package p\nfunc f() { go f }\n", "2:16: function must be invoked in go statement"},
      {"package p\nfunc f() { x[1:2:] }\n", "2:17: 3rd index required in 3-index slice"},
      {"package p\nfunc f() int { return []int }\n", "2:23: expected expression"},
      {"package p\nfunc f() { 2: }\n", "2:13: illegal label declaration"},
      {"package p\nconst x\n", "2:7: missing constant value"},
      {"package p\nvar x\n", "2:5: missing variable type or initialization"},
      {"package p\nvar 08 = 1\n", "2:6: invalid digit '8' in octal literal"},
      {"package p\nfunc f() { f(a = b) }\n", "2:16: expected '==', found '='"},
      {"package p\nfunc f() { select { case err = <-c: } }\n", ""},
      {"package p\nfunc f() {\n\tg(x /* open\n", "3:6: comment not terminated"},
      {"package p\nvar _ = map[string]int{\"a\": []int}\n", "2:29: expected expression"},
      {"func f() {}\n", "1:1: expected 'package', found 'func'"},
      {"", "1:1: expected 'package', found 'EOF'"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.src);
    ParseResult r = ParseFile(c.src);
    // Success and an empty want must go together. This also catches a parse that fails without
    // giving a message, which the comparison of texts alone would accept for a valid source.
    EXPECT_EQ(r.Ok(), std::string(c.want).empty());
    EXPECT_EQ(r.error, c.want);
  }
}

// A fragment has no package clause, so the file node has no name and no valid package position,
// while declarations and their doc comments come out as in a whole file.
TEST(GofmtParser, DeclarationFragments) {
  ParseResult r = ParseDeclList("\n// Doc.\ntype T struct {\n\tA int\n}\n\nfunc (T) M() {}\n");
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_FALSE(r.file->package_pos.IsValid());
  EXPECT_EQ(r.file->name, nullptr);
  ASSERT_EQ(r.file->decls.size(), 2u);
  EXPECT_NE(As<GenDecl>(r.file->decls[0])->doc, nullptr);
  // Errors on the first line count columns as the reference does, after
  // its "package p;" prefix.
  EXPECT_EQ(ParseDeclList("func f( {").error, "1:19: expected ')', found '{'");
  EXPECT_EQ(ParseDeclList("var x = 1\nvar = 2").error, "2:5: expected 'IDENT', found '='");
  EXPECT_EQ(ParseDeclList("x := 1").error, "1:11: expected declaration, found x");
}

// These openers nest, and a parser that recursed once for each of 100000 levels could run out of
// stack and crash. What matters is that ParseFile returns at all. The inputs are also incomplete,
// so the result must be a failure, but which message it carries is left open.
TEST(GofmtParser, DeepNestingFailsCleanly) {
  for (const char* open : {"(", "[]", "{", "*", "-", "func() {"}) {
    SCOPED_TRACE(open);
    std::string src = "package p\nvar x = ";
    for (int i = 0; i < 100000; ++i) src += open;
    ParseResult r = ParseFile(src);
    EXPECT_FALSE(r.Ok());
  }
  // The counterpart to the loop above: a nesting limit must still let 200 balanced parentheses
  // through, or real sources could be refused.
  std::string ok = "package p\nvar x = ";
  for (int i = 0; i < 200; ++i) ok += "(";
  ok += "1";
  for (int i = 0; i < 200; ++i) ok += ")";
  EXPECT_TRUE(ParseFile(ok).Ok());
}

// The first place where the children of the node walk are not in source
// order, one after another within their parent; empty if there is none.
std::string WalkOrderFault(const Node* n) {
  std::string fault;
  // Starting from the parent's own position means the first child may begin exactly where the
  // parent does, but not before it.
  Position prev_end = n->Pos();
  ForEachChild(n, [&](const Node* c) {
    // The callback has no way to end the walk, so after a fault the remaining children are passed
    // over and the first fault is kept.
    if (!fault.empty()) return;
    // Offsets are compared, not lines. A child may touch the end of the one before it, as the
    // operand after a unary operator's sibling would, but may not overlap it or reach past the end
    // of its parent.
    if (c->Pos().offset < prev_end.offset || c->End().offset > n->End().offset) {
      fault = std::to_string(c->Pos().line) + ":" + std::to_string(c->Pos().column) + ": child " + DumpNode(c) +
              " out of place in " + DumpNode(n);
      return;
    }
    // The end is recorded before descending, so the next sibling is measured against this child
    // and not against something inside it.
    prev_end = c->End();
    // This line is reached only while fault is empty, so the assignment cannot overwrite an
    // earlier one.
    fault = WalkOrderFault(c);
  });
  return fault;
}

// The source packs many node kinds into one file: labels, range, a type switch, select, if with
// else, a generic method and nested literals. The order check cannot see a child that the walk
// leaves out, since the others would still be in order; counting the names covers that.
TEST(GofmtParser, ChildWalkFollowsTheSource) {
  const std::string src =
      "package p\n\nimport m \"fmt\"\n\ntype T[P any] struct{ a, b int `t` }\n\n"
      "func (t *T[P]) F(x ...int) (r int) {\nL:\n\tfor i, v := range x[1:2:3] {\n"
      "\t\tswitch y := v.(type) {\n\t\tcase int:\n\t\t\t_ = y\n\t\t}\n\t\tgo f(i)\n\t}\n"
      "\tselect {\n\tcase c <- 1:\n\t}\n\tif a := 1; a > 0 {\n\t} else {\n\t}\n"
      "\tvar _ = map[string][]chan int{\"k\": nil}\n\tgoto L\n}\n";
  ParseResult r = ParseFile(src);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(WalkOrderFault(r.file.get()), "");
  // Every name of the file is reached.
  int names = 0;
  // A std::function gives the lambda a name it can pass on to ForEachChild, and it is captured by
  // reference because it is still being initialised here.
  std::function<void(const Node*)> count = [&](const Node* n) {
    if (n->kind == NodeKind::kIdent) ++names;
    ForEachChild(n, count);
  };
  count(r.file.get());
  // Declared and used names both count, and so do label names: L and its goto add two. The package
  // clause and the import name add one each, and the type declaration adds six: T, P, any, a, b
  // and int.
  EXPECT_EQ(names, 35);  // counted by hand, nil and the blank identifiers included
}

// Every Go file of the installed toolchain's library (test data aside)
// parses, and the child walk of its tree follows the source. Skipped when no
// Go toolchain is installed.
TEST(GofmtParser, ParsesTheStandardLibrary) {
  // Error output is discarded, so a missing go command just leaves nothing to read. The deleter
  // closes the pipe on every way out, the skip below included, and is not called for a null
  // pointer.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("go env GOROOT 2>/dev/null", "r"), pclose);
  std::string goroot;
  if (pipe != nullptr) {
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get()) != nullptr) goroot += buf.data();
  }
  while (!goroot.empty() && (goroot.back() == '\n' || goroot.back() == '\r')) goroot.pop_back();
  namespace fs = std::filesystem;
  fs::path src = fs::path(goroot) / "src";
  // The empty check comes first for a reason: an empty root joined with "src" is the relative path
  // src, which might exist in the working directory.
  if (goroot.empty() || !fs::is_directory(src)) GTEST_SKIP() << "no Go toolchain";

  int files = 0;
  std::string failures;
  auto opts = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
  for (auto it = fs::recursive_directory_iterator(src, opts); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "testdata") {
      // This keeps the iterator from entering the directory at its next step. A plain continue
      // would skip the entry but still descend into it.
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != ".go") continue;
    // Binary mode keeps the bytes as they are on disk, so offsets and line ends match the file.
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    ParseResult r = ParseFile(ss.str());
    // Files that fail to parse are counted too, so the count tells how much was scanned and not
    // how much succeeded.
    ++files;
    if (!r.Ok()) {
      // Failures are collected instead of stopping the loop, so one run lists every file in
      // trouble, each with its path and position.
      failures += it->path().string() + ":" + r.error + "\n";
    } else {
      // Some trees are as deep as a long operator chain: walked on a deep
      // stack (sanitizer frames are large).
      std::string fault;
      // The lambda captures fault and r by reference and fault is read on the next line, so this
      // relies on the call returning after the walk is done.
      util::RunOnScheduler([&] { fault = WalkOrderFault(r.file.get()); });
      if (!fault.empty()) failures += it->path().string() + ":" + fault + "\n";
    }
  }
  // Without a lower bound, a scan that found no files would leave failures empty and pass.
  EXPECT_GT(files, 1000);
  EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace smelter::gofmt
