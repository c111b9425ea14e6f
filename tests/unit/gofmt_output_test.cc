// The printer's output on its own: text, escapes, line and column, the cell
// separators after a literal that spans lines, and measuring against a limit.
#include <gtest/gtest.h>

#include <string>

#include "private/gofmt/printer_output.h"

namespace smelter::gofmt::printer_detail {
namespace {

const std::string kEsc(1, kTabwriterEscape);

TEST(GofmtOutput, WritesTextAndTracksWhereItEnds) {
  Output o;
  EXPECT_TRUE(o.empty());
  o.Tabs(1);
  EXPECT_EQ(o.Write("x", false), 0);
  o.Blanks('\t', 1);
  EXPECT_EQ(o.Write("`a\nbc`", true), 1);  // a raw string over two lines
  EXPECT_EQ(o.Line(), 2);
  EXPECT_EQ(o.Column(), 4);
  o.Blanks('\v', 1);  // a separator after it on its last line is a blank
  o.Blanks('\t', 2);
  o.Breaks('\f', 1);
  o.Blanks('\t', 1);  // on the next line, separators are themselves again
  EXPECT_EQ(o.Write("y", false), 0);
  EXPECT_EQ(o.Text(), "\tx\t" + kEsc + "`a\nbc`" + kEsc + "   \f\ty");
  EXPECT_EQ(o.Line(), 3);
  EXPECT_EQ(o.Column(), 3);
  EXPECT_FALSE(o.Measuring());
  EXPECT_FALSE(o.TooLong());
}

TEST(GofmtOutput, AMeasureKeepsNoTextAndStopsPastItsLimitOrAtALineBreak) {
  struct Case {
    const char* what;
    void (*write)(Output*);
    int written;
    bool too_long;
  };
  const Case cases[] = {
      {"fits", [](Output* o) { o->Write("abcd", false), o->Blanks(' ', 1); }, 5, false},
      {"past the limit", [](Output* o) { o->Write("abcdef", false); }, 6, true},
      {"indentation is counted, checked by what follows", [](Output* o) { o->Tabs(9); }, 9, false},
      {"text after indentation", [](Output* o) { o->Tabs(4), o->Write("ab", false); }, 6, true},
      {"a line break", [](Output* o) { o->Write("a", false), o->Breaks('\n', 1); }, 1, true},
      {"a literal over lines", [](Output* o) { o->Write("`\n`", true); }, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Output m = Output::Measure(5);
    EXPECT_TRUE(m.empty());
    c.write(&m);
    EXPECT_TRUE(m.Measuring());
    EXPECT_EQ(m.Written(), c.written);
    EXPECT_EQ(m.TooLong(), c.too_long);
    EXPECT_EQ(m.Text(), "");
  }
}

}  // namespace
}  // namespace smelter::gofmt::printer_detail
