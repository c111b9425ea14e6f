// Documentation comments: cleaning, reference decoding, wrapping and comment
// lines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "private/model/api/api.h"
#include "private/model/api/html_entities.h"
#include "private/util/unicode_class.h"

namespace smelter::api {
namespace {

// Follows documentation markup on its way to comment lines: tags are removed, the ends trimmed,
// character references decoded, lines wrapped and each line given its comment prefix. Tables of
// cases run the whole path through Docstring and the decoding alone through UnescapeHTML, while
// the last tests call Wrap and Commentify directly. Wrap is also compared with a plain
// character-by-character version on random texts. Words supplies long inputs by joining n copies
// of a word with single blanks, so Words(2, "ab") is "ab ab".
std::string Words(int n, const std::string& word) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += word;
  }
  return s;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct DocCase {
  const char* name;
  std::string html;
  std::string comment;
};

class DocstringTest : public ::testing::TestWithParam<DocCase> {};

TEST_P(DocstringTest, Converts) { EXPECT_EQ(Docstring(GetParam().html), GetParam().comment); }

// The order of steps shows in the results. Tags go before references are decoded, so "&lt;b&gt;"
// survives as visible text, and trimming also comes first, so the space from "&nbsp;" stays. A
// line breaks at the first blank at or after column 72: twelve five-letter words take 71 columns,
// so a thirteenth is added, ending at 77. Literals such as "a\xff" "b\xc3" are split because a
// hexadecimal escape would swallow the following b.
INSTANTIATE_TEST_SUITE_P(
    Docs, DocstringTest,
    ::testing::Values(
        DocCase{"WorkedExample", "<p>Creates a <b>widget</b>.</p> <p>Lists the parts.</p>",
                "// Creates a widget.\n// \n// Lists the parts.\n"},
        DocCase{"Empty", "", "\n"}, DocCase{"OnlyMarkup", "<p> </p><!-- note --> \n <br/>", "\n"},
        DocCase{"LineBreakJoinsWords", "one\ntwo\r\nthree", "// onetwothree\n"},
        DocCase{"FullnameJoinsWords", "Use the <fullname>Widget Service</fullname> API", "// Use theAPI\n"},
        DocCase{"ExamplesRemoved", "Call it.<examples><p>x</p></examples> Done.", "// Call it. Done.\n"},
        DocCase{"CommentsRemoved", "a<!-- hidden -->b <!--x-->c", "// ab c\n"},
        DocCase{"Link", "See <a href=\"/docs/w\">the guide</a>.", "// See the guide (/docs/w).\n"},
        DocCase{"LinkWithOtherAttributeLosesAddress", "See <a class=\"x\" href=\"/docs/w\">the guide</a>.",
                "// See the guide.\n"},
        DocCase{"LinkWithSingleQuotesLosesAddress", "See <a href='/docs/w'>the guide</a>.", "// See the guide.\n"},
        DocCase{"ParagraphWithAttributesMakesNoBreak", "<p class=\"x\">One.</p>Two.", "// One.Two.\n"},
        DocCase{"HeadingsAndMixedTags", "<h2>Title</p><p>Body</h1>", "// Title\n// \n// Body\n"},
        DocCase{"SeveralBreaksGiveOneEmptyLine", "<p>A</p><p> </p><p>B</p>", "// A\n// \n// B\n"},
        DocCase{"EncodedTagStaysVisible", "Use &lt;b&gt; here", "// Use <b> here\n"},
        DocCase{"ReferencesAfterTrimStay", "&nbsp;x", "// \u00a0x\n"},
        DocCase{"UnicodeSpaceTrimmed", "\u3000 word \u00a0", "// word\n"},
        DocCase{"FifteenWords", Words(15, "abcde"), "// " + Words(13, "abcde") + "\n// " + Words(2, "abcde") + "\n"},
        DocCase{"LongWordKeptWhole", std::string(80, 'x') + " y", "// " + std::string(80, 'x') + "\n// y\n"},
        DocCase{"InvalidUTF8",
                "a\xff"
                "b\xc3",
                "// a\uFFFDb\uFFFD\n"},
        DocCase{"CarriageReturnsAndVerticalTabs", "a\r\r\nb\v\vc", "// a b\v\vc\n"},
        DocCase{"BlanksLeftByACommentJoinTheFullname", "a <!--x--> <fullname>F</fullname> b", "// ab\n"},
        DocCase{"TagNeedsACharacterBetween", "a<>b", "// a<>b\n"},
        DocCase{"TagMayHoldAGreaterThanSign", "a<>>b <>c<>d", "// ab d\n"},
        DocCase{"TagDoesNotSpanAParagraphBreak", "<i <p>one</p>two>", "// <i one\n// \n// two>\n"},
        DocCase{"ShortestRunFromTheFirstLessThan", "1 < 2 <b and 3 > 2", "// 1  2\n"},
        // A byte that is not valid UTF-8 is one character to the patterns too.
        DocCase{"InvalidUTF8InsideMarkup", "a<b\xff>b</b> <p>\xc3</p>c<!--\xe2\x80-->", "// ab \uFFFD\n// \n// c\n"}),
    [](const ::testing::TestParamInfo<DocCase>& info) { return std::string(info.param.name); });

struct EntityCase {
  const char* name;
  const char* text;
  const char* decoded;
};

class EntityTest : public ::testing::TestWithParam<EntityCase> {};

// Calls the decoder alone, so trimming and wrapping cannot hide a difference in its output.
TEST_P(EntityTest, Decodes) { EXPECT_EQ(UnescapeHTML(GetParam().text), GetParam().decoded); }

// Some old names work without a semicolon and may be a prefix of the text: "&notin" gives the sign
// for "&not" followed by "in", while "&notin;" is the longer name. Numbers 128 to 159 are read as
// Windows-1252, so 128 is the euro sign, and 0x81, which has no character there, stays as it is.
// Zero, surrogates and values above 0x10FFFF become U+FFFD; the very long number must not wrap
// round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Entities, EntityTest,
    ::testing::Values(EntityCase{"NamedWithSemicolon", "&amp; &lt;&gt; &alpha; &CounterClockwiseContourIntegral;",
                                 "& <> \u03b1 \u2233"},
                      EntityCase{"TwoCodePoints", "&NotEqualTilde;", "\u2242\u0338"},
                      EntityCase{"LegacyWithoutSemicolon", "&amp &copy2026 &notit;", "& \u00a92026 \u00acit;"},
                      EntityCase{"LongestNameWins", "&notin; &notin", "\u2209 \u00acin"},
                      EntityCase{"NeedsSemicolon", "&alpha &hellip", "&alpha &hellip"},
                      EntityCase{"UnknownStays", "&bogus; & &; &#; &#x; a&b", "&bogus; & &; &#; &#x; a&b"},
                      EntityCase{"Decimal", "&#65;&#66 &#0000067;", "AB C"},
                      EntityCase{"Hexadecimal", "&#x41;&#X42;&#x1F600;", "AB\U0001F600"},
                      EntityCase{"Windows1252", "&#128;&#x92;&#x9F;", "\u20ac\u2019\u0178"},
                      EntityCase{"Windows1252Gap", "&#x81;", "\u0081"},
                      EntityCase{"Replaced", "&#0;&#xD800;&#x110000;&#99999999999999999999;",
                                 "\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const ::testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

// The text is trimmed of Go's white space (unicode.IsSpace) at both ends,
// every such character alike; the characters next to them in the tables,
// and bytes that make no character, stay.
TEST(Docstring, TrimsEveryWhiteSpaceCharacter) {
  for (int32_t r :
       {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
        0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
    std::string space;
    util::AppendRune(space, r);
    // Two characters in front show that a whole run is trimmed, not just one character.
    EXPECT_EQ(Docstring(space + space + "word" + space), "// word\n") << std::hex << r;
  }
  for (int32_t r : {0x08,   0x0E,   0x1C,   0x1F,   0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1681, 0x180E,
                    0x1FFF, 0x200B, 0x2027, 0x202A, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF}) {
    std::string other;
    util::AppendRune(other, r);
    // The outer blanks are trimmed and the character next to them stops the trimming, so a
    // neighbour wrongly taken for white space would vanish here.
    EXPECT_EQ(Docstring(" " + other + "word" + other + " "), "// " + other + "word" + other + "\n") << std::hex << r;
  }
  // Each undecodable byte becomes one U+FFFD and stops the trimming, so white space on its inner
  // side stays. In "\xe2\x80\x80\x80" the first three bytes are U+2000, itself white space, but
  // the stray last byte shields it. Trimming from the end must therefore find where characters
  // really begin and not just look at the last three bytes.
  const struct {
    std::string_view html;
    const char* comment;
  } invalid[] = {
      {"\xe3\x80 word \xe3\x80", "// \uFFFD\uFFFD word \uFFFD\uFFFD\n"},  // U+3000 cut short
      {"\x80\u3000word\u3000\x80", "// \uFFFD\u3000word\u3000\uFFFD\n"},  // stray continuation bytes
      {"\u3000\xff word \xff\u3000", "// \uFFFD word \uFFFD\n"},
      {"word \xe2\x80\x80\x80", "// word \u2000\uFFFD\n"},              // U+2000 and one byte too many
      {"word \xf0\x80\x80\x80", "// word \uFFFD\uFFFD\uFFFD\uFFFD\n"},  // an overlong form
  };
  for (const auto& c : invalid) EXPECT_EQ(Docstring(c.html), c.comment) << testing::PrintToString(c.html);
}

TEST(Wrap, ParagraphBreakAndDroppedBlank) {
  EXPECT_EQ(Wrap("a.\n\nb.", 72), "a.\n\nb.");
  EXPECT_EQ(Wrap("a.\n\n b.", 72), "a.\n\nb.");  // the blank after a break is not written
  EXPECT_EQ(Wrap("a\nb", 72), "ab");             // a single line feed mid-line is dropped
  // Carriage returns are dropped without ending the run of line feeds, so two Windows line ends
  // still make a paragraph break.
  EXPECT_EQ(Wrap("a\r\n\r\nb", 72), "a\n\nb");
}

TEST(Wrap, CountsCharactersNotBytes) {
  std::string word = "\u00e9\u00e9\u00e9\u00e9";  // four characters, eight bytes
  // Each word is five characters but nine bytes. Thirteen words reach column 77 and break there,
  // as in ASCII; counting bytes would already break after the eighth word, at 79.
  std::string text = Words(15, word + "e");
  EXPECT_EQ(Wrap(text, 72), Words(13, word + "e") + "\n" + Words(2, word + "e"));
}

// The wrapping rules one character at a time.
std::string WrapByCharacter(std::string_view text, int width) {
  std::string out;
  // Counts characters since the last line feed read or written, so bytes of a longer sequence and
  // dropped carriage returns do not add to it.
  int column = 0;
  bool afterBreak = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    if (c >= 0x80) {
      const size_t start = i;
      // A sequence that does not decode writes one U+FFFD and takes one column, like a valid
      // character.
      if (util::DecodeRune(text, i, &len) < 0) {
        out += "\uFFFD";
      } else {
        out.append(text.substr(start, len));
      }
    } else if (c == '\r') {
      ++i;
      continue;
    } else if (c == '\n') {
      // The first line feed of a short line writes nothing and the second writes both, so "a\nb"
      // gives "ab" and "a\n\nb" keeps its break. On a line already at the width, a single feed is
      // enough to write two.
      if (column >= width || afterBreak) out += "\n\n";
      // The count restarts even when the feed was not written, so the joined output line can
      // become longer than the width.
      column = 0;
      afterBreak = true;
      ++i;
      continue;
    } else if ((c == ' ' || c == '\t') && column >= width) {
      out += '\n';
      // The shared increment below brings this to 0, since the blank was replaced by the line feed
      // and takes no column on the new line.
      column = -1;
    } else if (!((c == ' ' || c == '\t') && afterBreak)) {
      // Only the first blank after a feed is left out. It still counts as a column and clears
      // afterBreak below, so a second blank is written.
      out += static_cast<char>(c);
    }
    i += len;
    ++column;
    afterBreak = false;
  }
  return out;
}

TEST(Wrap, SameAsCharacterByCharacterOnRandomTexts) {
  // Runs of printable bytes are wrapped eight at a time: lines, breaks and
  // blanks must fall where one character at a time puts them, at every width.
  const std::vector<std::string> pieces = {
      "a",     "bcdefgh",  "word",         " ",    "  ",   "\t",   "\n",   "\n\n", "\r",
      "\r\n",  "\xc3\xa9", "\xe2\x80\x94", "\xff", "\xc3", "\x01", "\x7f", "~!",   std::string(20, 'x'),
      "  y  ",
  };
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 60);
  // Widths just below, at and above 8 and 16 put the line limit on both sides of the eight-byte
  // steps; at 0 the limit is reached before any character.
  const int widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 40, 72};
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text += pieces[pick(rng)];
    for (int width : widths) {
      ASSERT_EQ(Wrap(text, width), WrapByCharacter(text, width)) << "width " << width << ", text: " << text;
    }
  }
}

TEST(Commentify, CollapsesEmptyLines) {
  // Any run of empty lines shrinks to one empty comment line, also at the start of the text. An
  // empty text still gives a comment line here, whereas Docstring turns it into a bare line feed.
  EXPECT_EQ(Commentify("a\n\n\n\nb"), "// a\n// \n// b\n");
  EXPECT_EQ(Commentify(""), "// \n");
  EXPECT_EQ(Commentify("\n\nx"), "// \n// x\n");
}

}  // namespace
}  // namespace smelter::api
