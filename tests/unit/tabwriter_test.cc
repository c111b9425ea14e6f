// Elastic tabstop alignment. Expected outputs were taken from the Go
// toolchain's text/tabwriter with the same options.
#include "private/gofmt/tabwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace smelter::gofmt {
namespace {

// With all three flags, leading empty cells come out as tabs, columns made empty by \v vanish, and
// the \xff bytes around opaque text are dropped. Rows that pass other flags show the difference:
// with 0u, "\ta" becomes " a".
constexpr unsigned kGofmt = kDiscardEmptyColumns | kTabIndent | kStripEscape;

// The name goes into the failure trace, so it should be unique enough to find the row.
struct AlignCase {
  const char* name;
  // Filled by position: minimum width, tab width, padding, pad character, flags. With {6, 8, 2,
  // '.', 0u} the widest cell "ccc" gives 3 + 2 = 5, which is raised to 6, so "a" gets five dots.
  TabwriterOptions options;
  std::string input;
  std::string want;
};

// Only a cell ended by a tab counts towards its column's width; text after the last tab does not.
// Opaque text counts by its content, without the \xff marks: "abcdefghij\tesc" is 14 wide, plus 1
// padding makes 15, so "ab" is followed by 13 spaces.
const AlignCase kCases[] = {
    {"column block", {0, 8, 1, ' ', kGofmt}, "a\tbbb\tc\naaaa\tb\tcc\n", "a    bbb c\naaaa b   cc\n"},
    {"documented example",
     {0, 8, 1, ' ', kGofmt},
     "aaaa\tbbb\td\naa\tb\tdd\na\t\naa\tcccc\teee\n",
     "aaaa bbb d\naa   b   dd\na    \naa   cccc eee\n"},
    {"last cell not in a column",
     {0, 8, 1, ' ', kGofmt},
     "x\tlong trailing text\nxxxx\ty\n",
     "x    long trailing text\nxxxx y\n"},
    {"single-cell line ends columns", {0, 8, 1, ' ', kGofmt}, "a\tb\nplain\nlonger\tc\n", "a b\nplain\nlonger c\n"},
    {"form feed ends columns", {0, 8, 1, ' ', kGofmt}, "a\tb\flonger\tc\n", "a b\nlonger c\n"},
    {"tab indent", {0, 8, 1, ' ', kGofmt}, "\tx\t1\n\t\ty\n\tlonger\t2\n", "\tx      1\n\t\ty\n\tlonger 2\n"},
    {"soft empty column discarded", {0, 8, 1, ' ', kGofmt}, "a\v\vb\nc\v\vd\n", "a b\nc d\n"},
    {"hard empty column kept", {0, 8, 1, ' ', kGofmt}, "a\t\tb\nc\t\td\n", "a  b\nc  d\n"},
    {"runes counted",
     {0, 8, 1, ' ', kGofmt},
     "\xc3"
     "\xa9"
     "t\xc3"
     "\xa9"
     "\tx\nab\ty\n",
     "\xc3"
     "\xa9"
     "t\xc3"
     "\xa9"
     " x\nab  y\n"},
    {"escape opaque and stripped",
     {0, 8, 1, ' ', kGofmt},
     "\xff"
     "\"a\tb\"\xff"
     "\tx\nc\ty\n",
     "\"a\tb\" x\nc     y\n"},
    {"escape kept without strip",
     {0, 8, 1, ' ', kDiscardEmptyColumns | kTabIndent},
     "\xff"
     "\"a\tb\"\xff"
     "\tx\nc\ty\n",
     "\xff"
     "\"a\tb\"\xff"
     " x\nc     y\n"},
    {"unterminated escape",
     {0, 8, 1, ' ', kGofmt},
     "a\tb\n\xff"
     "x\ty\n",
     "a b\nx\ty\n"},
    {"unterminated last line", {0, 8, 1, ' ', kGofmt}, "a\tb\nccc\t", "a b\nccc"},
    {"min width and padding", {6, 8, 2, '.', 0u}, "a\tb\nccc\td\n", "a.....b\nccc...d\n"},
    {"tab padding", {0, 8, 1, '\t', 0u}, "a\tb\nccccccccc\td\n", "a\t\tb\nccccccccc\td\n"},
    {"no flags", {0, 8, 1, ' ', 0u}, "\ta\n\t\tb\n", " a\n  b\n"},
    // Cells longer than a machine word, with a rune, an escape or another
    // control byte past the first eight bytes.
    {"long cells",
     {0, 8, 1, ' ', kGofmt},
     "abcdefgh\xc3\xa9ijklmnop\tx\nabcdefghijklmnopqr\ty\n",
     "abcdefgh\xc3\xa9ijklmnop  x\nabcdefghijklmnopqr y\n"},
    {"long cell with escape",
     {0, 8, 1, ' ', kGofmt},
     "abcdefghij\xff\tesc\xff\tx\nab\ty\n",
     "abcdefghij\tesc x\nab" + std::string(13, ' ') + "y\n"},
    {"long cell with carriage return",
     {0, 8, 1, ' ', kGofmt},
     "abcdefg\rhijk\tx\nz\ty\n",
     "abcdefg\rhijk x\nz" + std::string(12, ' ') + "y\n"},
    {"empty", {0, 8, 1, ' ', kGofmt}, "", ""},
    // Line ends trimmed: text and padding, not opaque text.
    {"line ends trimmed", {0, 8, 1, ' ', kGofmt | kTrimLineEnds}, "a\tb  \nccc\t\n\t\t\nx \t", "a   b\nccc\n\nx"},
    {"opaque line ends kept",
     {0, 8, 1, ' ', kGofmt | kTrimLineEnds},
     "\xff// x  \xff  \na  \xff\xff \n\xff \t\xff\t \nz\t\n",
     "// x  \na  \n \t\nz\n"},
    {"escapes kept, ends trimmed",
     {0, 8, 1, ' ', kDiscardEmptyColumns | kTabIndent | kTrimLineEnds},
     "\xff a \xff \nb\t \n",
     "\xff a \xff\nb\n"},
    {"trimmed dot padding kept", {6, 8, 2, '.', kTrimLineEnds}, "a\t\nccc\t \n", "a.....\nccc...\n"},
};

TEST(Tabwriter, AlignsLikeElasticTabstops) {
  for (const AlignCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A mismatch does not stop the loop, so one run reports each row that fails.
    EXPECT_EQ(AlignCells(c.input, c.options), c.want);
  }
}

// Cell widths rest on this count: an accented three-letter cell of five bytes must pad as three.
TEST(Tabwriter, RuneCountCountsInvalidBytesOneEach) {
  EXPECT_EQ(RuneCount(""), 0u);
  EXPECT_EQ(RuneCount("abc"), 3u);
  // Sequences of two, three and four bytes, one rune each.
  EXPECT_EQ(RuneCount("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 3u);
  // The literal is split because a hex escape takes every hex digit after it, and "a" is one. The
  // two stray bytes and the "a" make 3.
  EXPECT_EQ(RuneCount("\xe2\x82"
                      "a"),
            3u);                                          // truncated sequence
  EXPECT_EQ(RuneCount("\xc0\xaf\xed\xa0\x80"), 5u);       // overlong, surrogate
  EXPECT_EQ(RuneCount("0123456789abcdef\xc3\xa9"), 17u);  // rune after whole words
  // Eight letters, one rune, eight letters: 8 + 1 + 8. The three-byte rune leaves the tail
  // starting at offset 11, off an eight-byte boundary.
  EXPECT_EQ(RuneCount("01234567\xe2\x82\xac"
                      "89abcdef"),
            17u);
}

}  // namespace
}  // namespace smelter::gofmt
