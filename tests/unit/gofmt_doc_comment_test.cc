// Doc comments in their canonical form: the text rules, which comment groups
// they apply to, and the Go toolchain's own doc comment cases.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "private/gofmt/doc_comment.h"
#include "private/util/gofmt.h"

namespace smelter::gofmt {
namespace {

// One row of the text table. The name is never passed to the code under test; it only labels a
// failure.
struct TextCase {
  const char* name;
  const char* in;
  const char* want;
};

// Content (markers removed) and its canonical form.
const TextCase kTextCases[] = {
    {"paragraph kept", "Hello, world.\nThis is a paragraph.\n", "Hello, world.\nThis is a paragraph.\n"},
    {"shared indentation removed", "\tHello,\n\tworld\n\n\tThis is\n", "Hello,\nworld\n\nThis is\n"},
    {"white-space-only lines count for the shared indentation", "\n\t\tSTREX x\n\t\t\tfrom\n\t\n",
     "\tSTREX x\n\t\tfrom\n"},
    {"code block set off and tab-indented", "Text.\n  code\n   more\nAfter.\n", "Text.\n\n\tcode\n\t more\n\nAfter.\n"},
    {"line ending in a brace starts code", "Para.\nfoo {\n  x\n}\nafter\n", "Para.\n\n\tfoo {\n\t  x\n\t}\n\nafter\n"},
    {"line ending in a backslash starts code", "Para.\nrun \\\n  -x\nafter\n", "Para.\n\n\trun \\\n\t  -x\n\nafter\n"},
    {"closing brace joins code", "Para.\n  code\n}\nafter\n", "Para.\n\n\t  code\n\t}\n\nafter\n"},
    {"tight list after text", "Text.\n - one\n * two\n", "Text.\n  - one\n  - two\n"},
    {"list after a blank line keeps it", "Text.\n\n 1) one\n 22. two\n", "Text.\n\n 1. one\n 22. two\n"},
    {"loose list", "Text.\n - a\n\n - b\n", "Text.\n\n  - a\n\n  - b\n"},
    {"item with paragraphs", "T.\n - a\n   more\n\n   next\n", "T.\n\n  - a\n    more\n\n    next\n"},
    {"unindented items with indented continuation", "Text.\n- a\n- b\n  cont\n- c\nplain\n",
     "Text.\n  - a\n  - b\n    cont\n  - c\n\nplain\n"},
    {"unindented item before an indented one stays text", "P.\n\n- item\n - item2\n", "P.\n\n- item\n  - item2\n"},
    {"not list markers", "Text.\n\n -\n\n 1! x\n", "Text.\n\n\t-\n\n\t1! x\n"},
    {"heading", "Text.\n\n#\tA heading\n\nMore.\n", "Text.\n\n# A heading\n\nMore.\n"},
    {"heading at the start", "# Heading\n\ntext\n", "# Heading\n\ntext\n"},
    {"heading needs blank lines", "Text.\n# Not\n\nx\n", "Text.\n# Not\n\nx\n"},
    {"old heading", "Text.\n\nAn Old Heading\n\nMore.\n", "Text.\n\n# An Old Heading\n\nMore.\n"},
    {"old heading needs text before and after", "Old Heading\n\ntext\n\nAnother One\n",
     "Old Heading\n\ntext\n\nAnother One\n"},
    {"old heading punctuation", "T.\n\nA.b and it's 2\n\nx\n\nA. b\n\nx\n\nDon't\n\nx\n",
     "T.\n\n# A.b and it's 2\n\nx\n\nA. b\n\nx\n\nDon't\n\nx\n"},
    {"old heading before code is text", "T.\n\nHeading Here\n\n\tcode\n", "T.\n\nHeading Here\n\n\tcode\n"},
    // Any upper-case letter starts an old heading (category Lu, every script):
    // Ł and Ĺ (odd code points of Latin Extended-A), Armenian, Georgian, a
    // Latin capital digraph, full-width and mathematical capitals; a
    // title-case letter does not.
    {"old headings in upper-case letters of every script",
     "T.\n\n\xc5\x81\xc3\xb3"
     "d\xc5\xba city\n\nx\n\n\xc4\xb9udia here\n\nx\n\n\xd4\xb1 heading\n\nx\n\n"
     "\xe1\x82\xa0 heading\n\nx\n\n\xc7\x84 title\n\nx\n\n\xef\xbc\xa1 wide\n\nx\n\n\xf0\x9d\x90\x80 bold\n\nx\n\n"
     "\xc7\x85 title case\n\nx\n",
     "T.\n\n# \xc5\x81\xc3\xb3"
     "d\xc5\xba city\n\nx\n\n# \xc4\xb9udia here\n\nx\n\n# \xd4\xb1 heading\n\nx\n\n"
     "# \xe1\x82\xa0 heading\n\nx\n\n# \xc7\x84 title\n\nx\n\n# \xef\xbc\xa1 wide\n\nx\n\n# \xf0\x9d\x90\x80 "
     "bold\n\nx\n\n"
     "\xc7\x85 title case\n\nx\n"},
    {"quotes", "a ```` b ``` c `` d '' e ''' f x``y''z\n",
     "a ```` b ``` c \xe2\x80\x9c d \xe2\x80\x9d e \xe2\x80\x9d' f x\xe2\x80\x9cy\xe2\x80\x9dz\n"},
    {"backquote runs: what stays depends on the place", "x ````` b ```````\n``````` b ```````\n",
     "x ```\xe2\x80\x9c b `````\xe2\x80\x9c\n``````` b ```````\n"},
    {"quotes stay in code", "T.\n\n\t`` ''\n", "T.\n\n\t`` ''\n"},
    {"link definitions move to the end, used first", "[b]: https://b\n[a]: http://a\n\nSee [a].\n",
     "See [a].\n\n[a]: http://a\n\n[b]: https://b\n"},
    {"link definitions alone", "[a]: https://x\n", "\n[a]: https://x\n"},
    {"link definitions mixed with text stay", "text\n[a]: http://x\n", "text\n[a]: http://x\n"},
    {"not link definitions", "[x]:https://go.dev\n\n[y]: surprise://go.dev\n",
     "[x]:https://go.dev\n\n[y]: surprise://go.dev\n"},
    {"blank lines only", "\n  \n\t\n", ""},
    {"lines of Unicode white space are blank", "\xe2\x80\xa8\n\xe3\x80\x80\n", ""},
    {"a Unicode-blank line around an old heading", "T.\n\xe2\x80\xa8\nHeading Here\n\xe3\x80\x80\nx\n",
     "T.\n\n# Heading Here\n\nx\n"},
    {"a Unicode-blank line before code", "T.\n\xe2\x80\x83\n  code\n", "T.\n\n\tcode\n"},
    {"quotes stay in headings", "T.\n\n# A ``b''\n\nx\n", "T.\n\n# A ``b''\n\nx\n"},
    {"old heading needs text before, not blank lines", "\nHeading Here\n\ntext\n", "Heading Here\n\ntext\n"},
    {"old heading before several blank lines", "T.\n\nHeading Here\n\n\n\ntext\n", "T.\n\n# Heading Here\n\ntext\n"},
    {"old heading before blank lines and code", "T.\n\nHeading Here\n\n\n  code\n", "T.\n\n# Heading Here\n\n\tcode\n"},
    {"old heading before trailing blank lines", "T.\n\nHeading Here\n\n\n", "T.\n\nHeading Here\n"},
    {"heading right after code", "T.\n\tN\n#\t\tST\n", "T.\n\n\tN\n\n# ST\n"},
    {"markers of the other kind are item text", "T.\n 1. one\n\n - a\n", "T.\n\n 1. one\n\n    - a\n"},
    {"a blank line ends unindented items", "T.\n- a\n o\n\n p\n- b\n", "T.\n\n  - a\n    o\n\n    p\n\n- b\n"},
    {"a closing brace ends unindented items", "T.\n- a {\n  x\n}\n- b\n", "T.\n  - a {\n    x\n    }\n\n- b\n"},
};

// Every row runs even after one fails, since EXPECT_EQ does not stop the loop. In the code block
// row, the two spaces that "  code" and "   more" share turn into one tab and the third space
// stays behind it, which gives "\tcode" and "\t more".
TEST(GofmtDocComment, CanonicalText) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(CanonicalDocText(c.in), c.want) << c.name;
  }
}

// One comment group as RewriteDocComment takes it, markers included, and what should come back.
struct GroupCase {
  const char* name;
  // One element per comment, without the line break after it: a line comment is one element, and
  // so is a whole block comment however many lines it spans.
  std::vector<std::string_view> in;
  // The expected return value. False means the group is to be kept as written. True does not
  // promise different text: "//" before "//go:noinline" comes back the same and still counts as
  // changed.
  bool changed;
  // Read only when changed is true, so the rows that stay leave it empty. Empty together with true
  // means that the whole group vanishes.
  std::vector<std::string> want;
};

TEST(GofmtDocComment, Groups) {
  const GroupCase cases[] = {
      {"space after the slashes", {"//Foo", "//\tcode"}, true, {"// Foo", "//", "//\tcode"}},
      {"directives move after the text",
       {"//go:noinline", "// Foo", "//lint:ignore x", "//nolint", "//line a.go:1", "//export F", "//go:"},
       true,
       {"// Foo", "// nolint", "// go:", "//", "//go:noinline", "//lint:ignore x", "//line a.go:1", "//export F"}},
      {"directives alone stay", {"//go:generate x", "//go:noinline"}, false, {}},
      {"blank text goes", {"//", "//  "}, true, {}},
      {"blank text before a directive", {"//", "//go:noinline"}, true, {"//", "//go:noinline"}},
      {"block comment", {"/* inline\n text */"}, true, {"/*\ninline\ntext \n*/"}},
      {"one-line block comment stays", {"/* x */"}, false, {}},
      {"column of stars stays", {"/*\n * a\n * b\n */"}, false, {}},
      {"closing line of a star stays", {"/* x\n*/"}, false, {}},
      {"mixed kinds stay", {"//A", "/* b */"}, false, {}},
      {"several block comments stay", {"/*\nx\n*/", "/* y */"}, false, {}},
  };
  for (const GroupCase& c : cases) {
    // Fresh for each case, so lines from an earlier group cannot end up in this comparison.
    std::vector<std::string> got;
    EXPECT_EQ(RewriteDocComment(c.in, &got), c.changed) << c.name;
    // On false the caller keeps its own comments, so what got holds then is left unchecked.
    if (c.changed) {
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

// Which comment groups are doc comments: those that start in the first
// column and end on the line before a token in the first column.
TEST(GofmtDocComment, WhichGroups) {
  // The column that counts is the one in the source, not in the output. "//Inner" and "//before
  // brace" start in column one with a token in column one below them, so they qualify inside a
  // function body. "//indented" starts one tab in, "//Apart" has a blank line below it,
  // "//trailing" follows code and "//At the end" has no token after it, so these four stay.
  const std::string src =
      "//Package p.\npackage p\n\n//Doc.\n//\nfunc F() {\n//Inner\nx := 1\n\t//indented\n\t_ = x\n"
      "//before brace\n}\n\n//Apart\n\nvar V int\nvar W int //trailing\n\n//At the end\n";
  // Doc loses its empty last line, and the two comments in the body gain both the space and the
  // indentation of the layout.
  const std::string want =
      "// Package p.\npackage p\n\n// Doc.\nfunc F() {\n\t// Inner\n\tx := 1\n\t//indented\n\t_ = x\n"
      "\t// before brace\n}\n\n//Apart\n\nvar V int\nvar W int //trailing\n\n//At the end\n";
  FormatResult r = Format(src, FormatOptions{.canonical_doc_comments = true});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.output, want);
  // Kept as written by default.
  FormatResult keep = Format(src);
  ASSERT_TRUE(keep.ok) << keep.error;
  // Looks for one passage instead of comparing the whole output: the missing space and the empty
  // "//" line must both survive when the option is off.
  EXPECT_NE(keep.output.find("//Doc.\n//\nfunc F"), std::string::npos) << keep.output;
  // The generator's entry point returns the text itself and must pass the option on.
  EXPECT_EQ(util::GoFmt(src, FormatOptions{.canonical_doc_comments = true}), want);
}

// A doc comment that shrinks or vanishes leaves no stray blank line.
TEST(GofmtDocComment, LineCountChanges) {
  const std::string src = "package p\n\nvar x int\n\n//\n//\nfunc E() {}\n\n// Foo.\n//\n//\nfunc F() {}\n";
  const std::string want = "package p\n\nvar x int\n\nfunc E() {}\n\n// Foo.\nfunc F() {}\n";
  FormatResult r = Format(src, FormatOptions{.canonical_doc_comments = true});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.output, want);
}

// Asks the go command for its root directory. The result is empty when the pipe cannot be opened
// or the command prints nothing, and the caller takes that as a reason to skip.
std::string GoRoot() {
  // The deleter closes the pipe on every way out and is not run for a null pointer. Error output
  // is dropped, so a machine without go stays quiet.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("go env GOROOT 2>/dev/null", "r"), pclose);
  std::string goroot;
  if (pipe != nullptr) {
    // A path longer than the buffer arrives in several reads, which the loop joins.
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get()) != nullptr) goroot += buf.data();
  }
  while (!goroot.empty() && (goroot.back() == '\n' || goroot.back() == '\r')) goroot.pop_back();
  // The line break that ends the command's output is gone by now; left in, it would become part of
  // the directory name.
  return goroot;
}

// The "name" section of a txtar archive ("$" before a line break stands for
// nothing), or nullopt.
std::optional<std::string> Section(const std::string& archive, const std::string& name) {
  // The marker takes in the closing dashes and the line break, so a longer section name that
  // merely begins with this one does not match.
  std::string marker = "-- " + name + " --\n";
  // A header counts only at the start of a line: either the archive begins with it, or a line
  // break comes right before it. In the second case the position found is that of the line break.
  size_t at = archive.compare(0, marker.size(), marker) == 0 ? 0 : archive.find("\n" + marker);
  if (at == std::string::npos) return std::nullopt;
  size_t start = at + (at == 0 ? 0 : 1) + marker.size();
  // The search starts on the header's own line break, so that an empty section followed at once by
  // the next header ends there and does not swallow it.
  size_t end = archive.find("\n-- ", start - 1);
  // The line break before the next header belongs to the section. For an empty section end is
  // start - 1, so the length is 0. The last section runs to the end of the archive.
  std::string s = archive.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only the "$" is dropped and the line break stays, so "a $" at the end of a line yields "a "
    // with its trailing space. A "$" anywhere else is content.
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out.push_back(s[i]);
  }
  return out;
}

// The Go toolchain's doc comment cases: input and the canonical form.
TEST(GofmtDocComment, ToolchainCases) {
  namespace fs = std::filesystem;
  std::string goroot = GoRoot();
  fs::path dir = fs::path(goroot) / "src/go/doc/comment/testdata";
  // The empty root has to be checked as well: the path would then be relative, and a directory
  // below the current one could be taken for the toolchain's.
  if (goroot.empty() || !fs::is_directory(dir)) GTEST_SKIP() << "no Go toolchain";
  int checked = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".txt") continue;
    // Binary mode, because the comparison is byte for byte.
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string archive = ss.str();
    auto input = Section(archive, "input");
    auto want = Section(archive, "gofmt");
    // Archives without both sections have nothing to compare and are not counted.
    if (!input || !want) continue;
    // A blank line that sets the section off from the next one is no part of it.
    while (want->size() >= 2 && want->compare(want->size() - 2, 2, "\n\n") == 0) want->pop_back();
    EXPECT_EQ(CanonicalDocText(*input), *want) << e.path().filename();
    // The canonical form must be a fixed point, or formatting a file twice would change it again.
    EXPECT_EQ(CanonicalDocText(*want), *want) << e.path().filename() << " (again)";
    ++checked;
  }
  // Keeps the test from passing on nothing, should the directory hold no usable archives. At least
  // 21 must have been compared.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace smelter::gofmt
