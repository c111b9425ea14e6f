// The Unicode module: UTF-8 decoding and encoding, and the character classes;
// the identifier check seen against the formatter's scanner, which must judge
// every character alike, and the scanner's names for characters.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "private/gofmt/scanner.h"
#include "private/util/goquote.h"
#include "private/util/unicode_class.h"

namespace smelter::util {
namespace {

bool IsSurrogate(int32_t r) { return r >= 0xD800 && r <= 0xDFFF; }

std::string Encode(int32_t r) {
  std::string s;
  AppendRune(s, r);
  return s;
}

// The classes as Go 1.19's strconv.IsPrint, unicode.IsLetter and
// unicode.IsDigit give them, at the edges of the ASCII fast paths and for
// characters assigned after Unicode 13.
TEST(Unicode, ClassesMatchGo) {
  struct Case {
    int32_t r;
    bool print, letter, digit;
  } cases[] = {
      {0x0, false, false, false},     {0x9, false, false, false},      {0x20, true, false, false},
      {0x30, true, false, true},      {0x39, true, false, true},       {0x41, true, true, false},
      {0x5F, true, false, false},     {0x7A, true, true, false},       {0x7E, true, false, false},
      {0x7F, false, false, false},    {0x80, false, false, false},     {0xA0, false, false, false},
      {0xAA, true, true, false},      {0xAD, false, false, false},     {0xB2, true, false, false},
      {0x300, true, false, false},    {0x660, true, false, true},      {0x1680, false, false, false},
      {0x2028, false, false, false},  {0x3000, false, false, false},   {0x9FFC, true, true, false},
      {0x9FFD, false, false, false},  {0xE000, false, false, false},   {0xFEFF, false, false, false},
      {0x1D7CE, true, false, true},   {0x1FAE0, false, false, false},  {0x30000, true, true, false},
      {0x3134B, false, false, false}, {0x10FFFF, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsGoPrint(c.r), c.print) << std::hex << c.r;
    EXPECT_EQ(IsGoLetter(c.r), c.letter) << std::hex << c.r;
    EXPECT_EQ(IsGoDigit(c.r), c.digit) << std::hex << c.r;
  }
}

TEST(Unicode, EveryCodePointRoundTrips) {
  for (int32_t r = 0; r <= 0x10FFFF; ++r) {
    if (IsSurrogate(r)) continue;
    const std::string s = Encode(r);
    size_t len = 0;
    ASSERT_EQ(DecodeRune(s, 0, &len), r) << std::hex << r;
    ASSERT_EQ(len, s.size()) << std::hex << r;
    ASSERT_EQ(len, r < 0x80 ? 1u : r < 0x800 ? 2u : r < 0x10000 ? 3u : 4u) << std::hex << r;
  }
}

TEST(Unicode, InvalidSequencesAreOneByte) {
  for (std::string_view bad :
       {"\x80", "\xbf", "\xc0\x80", "\xc1\xbf", "\xc3", "\xe2\x82", "\xe0\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf",
        "\xf0\x8f\xbf\xbf", "\xf4\x90\x80\x80", "\xf5\x80\x80\x80", "\xff", "\xe2\x28\xa1", "\xf0\x9f\x98"}) {
    size_t len = 0;
    EXPECT_EQ(DecodeRune(bad, 0, &len), -1) << testing::PrintToString(bad);
    EXPECT_EQ(len, 1u) << testing::PrintToString(bad);
  }
}

TEST(Unicode, CodePointsWithoutEncodingBecomeReplacementCharacter) {
  for (int32_t r : {0xD800, 0xDFFF, 0x110000, -1}) EXPECT_EQ(Encode(r), "\xef\xbf\xbd") << r;
}

// Whether the formatter's scanner reads the whole text as one identifier.
bool ScansAsIdentifier(const std::string& text) {
  gofmt::Scanner s(text);
  gofmt::ScannedToken t = s.Next();
  if (t.tok != gofmt::Token::kIdent || t.lit != text) return false;
  gofmt::ScannedToken after = s.Next();  // the semicolon put in at the end
  if (after.tok == gofmt::Token::kSemicolon) after = s.Next();
  return after.tok == gofmt::Token::kEOF && s.Errors().empty();
}

// Every code point, alone and after a letter, through the identifier check
// and through the scanner. The ASCII ones are scanned one by one (quotes and
// slashes would run on); the others, each of which the scanner takes as one
// character or one identifier, are scanned as one text, blank separated.
TEST(GofmtUnicode, IdentifierCheckAgreesWithScannerOnEveryCodePoint) {
  struct Candidate {
    int32_t r;
    size_t offset, size;
  };
  std::vector<Candidate> wide;
  std::string src;
  int disagreements = 0;
  auto report = [&](int32_t r, std::string_view text, bool check, bool scanner) {
    if (check != scanner && ++disagreements <= 5) {
      ADD_FAILURE() << "U+" << std::hex << r << (text.size() > 1 && text[0] == 'a' ? " after a letter" : " alone")
                    << ": check " << check << ", scanner " << scanner;
    }
  };
  for (int32_t r = 0; r <= 0x10FFFF; ++r) {
    if (IsSurrogate(r)) continue;
    const std::string c = Encode(r);
    for (const std::string& text : {c, "a" + c}) {
      if (r < 0x80) {
        report(r, text, IsGoIdentifier(text), ScansAsIdentifier(text));
        continue;
      }
      src += ' ';
      wide.push_back({r, src.size(), text.size()});
      src += text;
    }
  }
  gofmt::Scanner s(src);
  std::vector<size_t> identAt(src.size() + 1);  // length of the identifier starting there
  std::vector<bool> errorAt(src.size() + 1);
  for (gofmt::ScannedToken t = s.Next(); t.tok != gofmt::Token::kEOF; t = s.Next()) {
    if (t.tok == gofmt::Token::kIdent) identAt[t.pos.offset] = t.lit.size();
  }
  for (const gofmt::ScanError& e : s.Errors()) errorAt[e.pos.offset] = true;
  for (const Candidate& c : wide) {
    const std::string_view text = std::string_view(src).substr(c.offset, c.size);
    bool scanned = identAt[c.offset] == c.size;
    for (size_t k = 0; k < c.size; ++k) scanned = scanned && !errorAt[c.offset + k];
    report(c.r, text, IsGoIdentifier(text), scanned);
  }
  EXPECT_EQ(disagreements, 0);
}

// The scanner names a character as Go's %#U does: the quoted character only
// when it is printable.
TEST(GofmtUnicode, ScannerNamesCharactersAsGo) {
  struct Case {
    char32_t r;
    const char* want;
  } cases[] = {
      {0x40, "U+0040 '@'"}, {0xE9, "U+00E9 '\xc3\xa9'"}, {0x7F, "U+007F"},   {0xA0, "U+00A0"},
      {0x3000, "U+3000"},   {0x378, "U+0378"},           {0x9FFD, "U+9FFD"}, {0x1FAE0, "U+1FAE0"},
      {0x2028, "U+2028"},   {0xE000, "U+E000"},          {0xFEFF, "U+FEFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(gofmt::DescribeRune(c.r), c.want);
}

}  // namespace
}  // namespace smelter::util
