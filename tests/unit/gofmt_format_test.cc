// The formatting pipeline around the parser and printer: file or fragment,
// and how a fragment keeps its surroundings. Expected layouts are those of
// the reference formatter on the same input (except for the import order of
// fragments, which is kept as written).
#include "private/gofmt/format.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <string>

namespace smelter::gofmt {
namespace {

// What decides is the first token after a byte order mark, white space and comments. The keyword
// alone is enough, even with no name after it, but "packages" is a different word, and a comment
// that never closes leaves no token at all.
TEST(GofmtFormat, TellsFilesFromFragments) {
  const struct {
    const char* source;
    bool file;
  } cases[] = {
      {"package p\n", true},
      {"// c\n/* x\n*/ package p", true},
      {"\xef\xbb\xbfpackage p\n", true},
      {"package", true},
      {"packages", false},
      {"type A int\n", false},
      {"// package p\ntype A int\n", false},
      {"/* package p", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsWithPackageClause(c.source), c.file) << c.source;
  }
}

// Splits off what surrounds a fragment so that it can be put back after formatting. In the third
// row the leading part is the two blank lines, the two tabs give level 2 with the three spaces
// after them ignored, and the trailing part starts right after "int".
TEST(GofmtFormat, FramesFragments) {
  const struct {
    const char* source;
    const char* leading;
    // Levels, not columns: two spaces and sixteen both count as 1.
    int indent;
    const char* trailing;
  } cases[] = {
      {"type A int", "", 0, ""},
      {"\n\n  type A int\n\n\n", "\n\n", 1, "\n\n\n"},
      {"\n \n\t\t   type A int \t\n", "\n \n", 2, " \t\n"},
      {"                type A int\n", "", 1, "\n"},  // spaces alone are one level
      {"\r\n type A int\r\n\r\n", "\r\n", 1, "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    FragmentFrame f = FrameOf(c.source);
    EXPECT_FALSE(f.blank);
    EXPECT_EQ(f.leading, c.leading) << c.source;
    EXPECT_EQ(f.indent, c.indent) << c.source;
    EXPECT_EQ(f.trailing, c.trailing) << c.source;
  }
  // With white space only there is no first line to take an indentation from, so just the flag is
  // checked.
  EXPECT_TRUE(FrameOf("  \n\t\n").blank);
}

// Format is called with default options, so fragments must be allowed by default. In the last row
// but one the frame gives two tabs and the continued argument one more, hence three before "1)",
// while the second line of the raw string keeps its single tab.
TEST(GofmtFormat, LaysOutFilesAndFragments) {
  const struct {
    const char* name;
    const char* source;
    const char* want;
  } cases[] = {
      {"file: leading space dropped, imports sorted", "\n\npackage p\nimport (\n\"z\"\n\"y\"\n)\n",
       "package p\n\nimport (\n\t\"y\"\n\t\"z\"\n)\n"},
      {"fragment: surroundings and indentation kept", "\n\n  type A struct {\nx int\n  yy string\n}\n\n\n",
       "\n\n\ttype A struct {\n\t\tx  int\n\t\tyy string\n\t}\n\n\n"},
      {"fragment: raw strings untouched, comments indented",
       "\t\tvar x = `a\nb\n  c`\n\n\n\n/* x\n   y\n*/\nfunc f() {\n\nreturn\n}\n",
       "\t\tvar x = `a\nb\n  c`\n\n\t\t/* x\n\t\t   y\n\t\t*/\n\t\tfunc f() {\n\n\t\t\treturn\n\t\t}\n"},
      {"fragment: trailing comment", "  type A int\n\n  // trailing comment\n\n",
       "\ttype A int\n\n\t// trailing comment\n\n"},
      {"fragment: no final line break", "type A struct{\n\n}", "type A struct {\n}"},
      {"fragment: imports kept in order", "import (\n\"z\"\n\"y\"\n)\n", "import (\n\t\"z\"\n\t\"y\"\n)\n"},
      {"fragment: only comments", "  // c\n\n", "\t// c\n\n"},
      {"fragment: only white space", "  \n\n", "  \n\n"},
      {"statements: indentation of the first line kept", "\t//c\n\n\tif x {\n y\n}\n",
       "\t//c\n\n\tif x {\n\t\ty\n\t}\n"},
      {"statements: declarations among them", "type A int\ny\n", "type A int\ny\n"},
      {"statements: a comment on the first line goes on a line of its own", "/* c */ x := 1\n/* d */\n",
       "/* c */\nx := 1\n/* d */\n"},
      {"statements: a label at the outer level", "L:\nfor {}\n", "L:\nfor {\n}\n"},
      {"statements: no final line break", "i  :=5// c", "i := 5 // c"},
      {"fragment: a build constraint stays in place (formatting again keeps it)",
       "\t//c\n\nvar x int\n\t//go:build a\n\n", "\t//c\n\n\tvar x int\n\n\t//go:build a\n\n"},
      {"statements: a brace that ends them early keeps what follows", "x := 1\n}\nfunc g() {\n",
       "x := 1\n}\nfunc g() {\n"},
      {"statements: a build constraint among them stays in place", "x := 1\n\n//go:build foo\n\ny := 1\n",
       "x := 1\n\n//go:build foo\n\ny := 1\n"},
      {"statements: a raw string spanning lines", "\t\tf(`a\n\tb`,\n1)\n", "\t\tf(`a\n\tb`,\n\t\t\t1)\n"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    // Neither check below prints the row, so the trace is what names it.
    SCOPED_TRACE(c.name);
    FormatResult r = Format(c.source);
    // A failure here ends the whole test, and the rows after it do not run.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.output, c.want);
  }
}

TEST(GofmtFormat, ReportsTheFirstSyntaxError) {
  // Line, column and message. The dot does not match a line break and the match must be full, so
  // an error of several lines fails too.
  const RE2 position("[0-9]+:[0-9]+: .+");
  // Covers a file, declarations and statements, since each must report a position. The last source
  // shows that a byte order mark is an error before a fragment, although one before a package
  // clause is accepted.
  for (const char* source :
       {"package p\nfunc f() {\n", "\n\nfunc f() {\n", "type A int\ny :=\n", "x := )\n", "\xef\xbb\xbftype A int\n"}) {
    FormatResult r = Format(source);
    EXPECT_FALSE(r.ok) << source;
    EXPECT_TRUE(RE2::FullMatch(r.error, position)) << r.error;
  }
  // A file named on the command line must have a package clause.
  EXPECT_FALSE(Format("type A int\n", {.allow_fragment = false}).ok);
  // The same source passes once fragments are allowed, so the refusal above comes from the option
  // and not from the text.
  EXPECT_TRUE(Format("type A int\n", {.allow_fragment = true}).ok);
  // A source with a package clause is not affected by the option.
  EXPECT_TRUE(Format("package p\ntype A int\n", {.allow_fragment = false}).ok);
}

}  // namespace
}  // namespace smelter::gofmt
