// Go literal quoting and identifiers; the expected texts are what Go's
// strconv.Quote and go/token.IsIdentifier give.
#include <gtest/gtest.h>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {

TEST(GoQuote, MatchesGo) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", R"("")"},
      {"say \"hi\"\\", R"("say \"hi\"\\")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {"\x1f\x7f", R"("\x1f\x7f")"},
      {"\xc2\xa0\xc2\xad\xc3\xa9", "\"\\u00a0\\u00ad\xc3\xa9\""},  // no-break space, soft hyphen, é
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},                // a symbol stays
      {"\xee\x80\x80\xf4\x8f\xbf\xbf", R"("\ue000\U0010ffff")"},   // private use
      {"\xe2\x80\x8b\xe2\x80\xa8", R"("\u200b\u2028")"},           // format, line separator
      {"\xcd\xb8", R"("\u0378")"},                                 // unassigned
      {"ok\xcc\x81", "\"ok\xcc\x81\""},                            // combining mark stays
      {"\xff", R"("\xff")"},
      {"\xe2\x82", R"("\xe2\x82")"},          // cut short
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // surrogate half
      // Assigned after the Unicode version of the target Go: not printable there.
      {"\xe9\xbf\xbd\xe0\xa1\xb0\xf0\x9f\xab\xa0", R"("\u9ffd\u0870\U0001fae0")"},
  };
  for (const Case& c : cases) EXPECT_EQ(GoQuote(c.in), c.want) << c.want;
  EXPECT_EQ(GoQuote(std::string_view("\0", 1)), R"("\x00")");
}

// The same escapes inside a message, without the quotes: printable text,
// quotes and backslashes included, stays as it is.
TEST(GoQuote, MessageTextEscapesAsGoQuoteDoes) {
  for (const char* in : {"", "models/widgets/2015-06-30/api-2.json", "say \"hi\" \\ \xc3\xa9 ok"}) {
    EXPECT_EQ(MessageText(in), in);
  }
  for (const char* in : {"1\n\x1b]0;x\x07\x1b[2J", "\r\t\v\x7f", "\xc2\x85\xe2\x80\xa8", "\xff\xe2\x82", "a\"\n\\"}) {
    std::string quoted = GoQuote(in);
    std::string want;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
      if (quoted[i] == '\\' && (quoted[i + 1] == '"' || quoted[i + 1] == '\\')) ++i;  // \" and \\ stay unescaped
      want += quoted[i];
    }
    EXPECT_EQ(MessageText(in), want) << quoted;
  }
}

TEST(GoQuote, Identifiers) {
  for (const char* ok : {"a", "_", "_x1", "Widget", "\xc3\xb1o", "a\xd9\xa3", "Name\xe9\xbf\xbc"}) {
    EXPECT_TRUE(IsGoIdentifier(ok)) << ok;
  }
  for (const char* bad :
       {"", "1x", "a-b", "Foo Bar", "func", "type",
        "\xd9\xa3"
        "a",
        "a\xff", "a\xcc\x81", "Name\xe9\xbf\xbd", "a\xe0\xa1\xb0"}) {  // letters only in later Unicode versions
    EXPECT_FALSE(IsGoIdentifier(bad)) << bad;
  }
}

}  // namespace
}  // namespace smelter::util
