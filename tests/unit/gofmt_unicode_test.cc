// The identifier check seen against the formatter's scanner, which must
// judge every character alike, and the scanner's names for characters.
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

// Whether the formatter's scanner reads the whole text as one identifier.
bool ScansAsIdentifier(const std::string& text) {
  gofmt::Scanner s(text);
  gofmt::ScannedToken t = s.Next();
  if (t.tok != gofmt::Token::kIdent || t.lit != text) return false;
  gofmt::ScannedToken after = s.Next();  // the semicolon put in at the end
  if (after.tok == gofmt::Token::kSemicolon) after = s.Next();
  return after.tok == gofmt::Token::kEOF && s.errors().empty();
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
  for (const gofmt::ScanError& e : s.errors()) errorAt[e.pos.offset] = true;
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
      {0x40, "U+0040 '@'"},   {0xE9, "U+00E9 '\xc3\xa9'"}, {0x7F, "U+007F"},  {0xA0, "U+00A0"},
      {0x3000, "U+3000"},     {0x378, "U+0378"},           {0x9FFD, "U+9FFD"}, {0x1FAE0, "U+1FAE0"},
      {0x2028, "U+2028"},     {0xE000, "U+E000"},          {0xFEFF, "U+FEFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(gofmt::DescribeRune(c.r), c.want);
}

}  // namespace
}  // namespace smelter::util
