// The Go scanner: number forms, automatic semicolons, comments and errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "private/gofmt/scanner.h"

namespace smelter::gofmt {
namespace {

// Every token of src as "TOK" or "TOK:lit", space separated; inserted
// semicolons show as ";\n" and the final EOF is left out.
std::string Tokens(std::string_view src, std::vector<ScanError>* errors = nullptr) {
  // Runs to the end of the input, so the errors copied out below cover the whole source and not
  // only the first token.
  Scanner s(src);
  std::string out;
  // The bound turns a scanner that never reaches EOF into a mismatch instead of a hang. Each
  // source passed here has to stay under 1000 tokens, or its output is cut short.
  for (int guard = 0; guard < 1000; ++guard) {
    ScannedToken t = s.Next();
    if (t.tok == Token::kEOF) break;
    if (!out.empty()) out += ' ';
    if (t.tok == Token::kSemicolon) {
      // The literal tells the two kinds apart: "\n" marks a semicolon the scanner put in, at a
      // line end or at the end of the input, and prints as NL; one written in the source prints as
      // ";".
      out += t.lit == "\n" ? "NL" : ";";
      continue;
    }
    out += TokenString(t.tok);
    // Operators and keywords are expected bare, as in "return NL", so their literal must be empty.
    if (!t.lit.empty()) out.append(":").append(t.lit);
  }
  if (errors != nullptr) *errors = s.Errors();
  return out;
}

// src has to be one whole token, because the test compares it with the literal and its length with
// the end offset. A malformed number is still consumed whole and keeps its kind: "1e" stays a
// float.
struct NumberCase {
  const char* src;
  Token tok;
  const char* error;  // "" for none, else "col: message" of the first error
};

TEST(GofmtScanner, NumberForms) {
  // Columns count from 1. A bad digit is reported where it stands, so "08" gives 2, while
  // something absent is reported just past the text: "0x" gives 3 and "0x1.5" gives 6. A leading 0
  // followed by 8 or 9 is an error only for a plain integer; "09.5" and "089i" pass.
  const NumberCase cases[] = {
      {"0", Token::kInt, ""},
      {"1_000_000", Token::kInt, ""},
      {"0x1F", Token::kInt, ""},
      {"0X_1f", Token::kInt, ""},
      {"0o17", Token::kInt, ""},
      {"017", Token::kInt, ""},
      {"0_17", Token::kInt, ""},
      {"0b1011", Token::kInt, ""},
      {"1.5", Token::kFloat, ""},
      {".5", Token::kFloat, ""},
      {"1.", Token::kFloat, ""},
      {"1e9", Token::kFloat, ""},
      {"1E-9", Token::kFloat, ""},
      {"09.5", Token::kFloat, ""},
      {"0x1p-2", Token::kFloat, ""},
      {"0x1.8P+3", Token::kFloat, ""},
      {"1i", Token::kImag, ""},
      {"0x1p3i", Token::kImag, ""},
      {"089i", Token::kImag, ""},
      {"1.5e3i", Token::kImag, ""},
      {"08", Token::kInt, "2: invalid digit '8' in octal literal"},
      {"0o8", Token::kInt, "3: invalid digit '8' in octal literal"},
      {"0b12", Token::kInt, "4: invalid digit '2' in binary literal"},
      {"0x", Token::kInt, "3: hexadecimal literal has no digits"},
      {"0b", Token::kInt, "3: binary literal has no digits"},
      {"1e", Token::kFloat, "3: exponent has no digits"},
      {"0x1p", Token::kFloat, "5: exponent has no digits"},
      {"0x1.5", Token::kFloat, "6: hexadecimal mantissa requires a 'p' exponent"},
      {"0b1.0", Token::kFloat, "4: invalid radix point in binary literal"},
      {"1__2", Token::kInt, "3: '_' must separate successive digits"},
      {"1_", Token::kInt, "2: '_' must separate successive digits"},
      {"0._1", Token::kFloat, "3: '_' must separate successive digits"},
      {"1p2", Token::kFloat, "2: 'p' exponent requires hexadecimal mantissa"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.src);
    Scanner s(c.src);
    // A single call must both return the number and record its errors, since nothing else is
    // scanned before they are read.
    ScannedToken t = s.Next();
    EXPECT_EQ(t.tok, c.tok);
    EXPECT_EQ(t.lit, c.src);
    EXPECT_EQ(t.end.offset, static_cast<int>(std::string_view(c.src).size()));
    // Stays empty when nothing was reported, which is how a case with "" demands an error-free
    // scan.
    std::string err;
    if (!s.Errors().empty()) {
      err = std::to_string(s.Errors()[0].pos.column) + ": " + s.Errors()[0].message;
    }
    EXPECT_EQ(err, c.error);
  }
}

TEST(GofmtScanner, SemicolonInsertion) {
  // Source first, expected tokens second. A semicolon appears only after a token that can end a
  // statement, so "x +\ny" gets none after the plus and "func\n(" gets none at all. A block
  // comment holding a newline counts as a line end, unlike one that stays on its line.
  const std::pair<const char*, const char*> cases[] = {
      {"x\ny", "IDENT:x NL IDENT:y NL"},
      {"return\n", "return NL"},
      {"f()\n", "IDENT:f ( ) NL"},
      {"a[1]\n}\n", "IDENT:a [ INT:1 ] NL } NL"},
      {"x++\ny--\n", "IDENT:x ++ NL IDENT:y -- NL"},
      {"break\ncontinue\nfallthrough\n", "break NL continue NL fallthrough NL"},
      {"x +\ny", "IDENT:x + IDENT:y NL"},
      {"func\n(", "func ("},
      {"'a'\n\"s\"\n`r`\n1.5\n", "CHAR:'a' NL STRING:\"s\" NL STRING:`r` NL FLOAT:1.5 NL"},
      // A comment that ends the line takes the semicolon before it.
      {"x // c\ny", "IDENT:x NL COMMENT:// c IDENT:y NL"},
      {"x /* c */\ny", "IDENT:x NL COMMENT:/* c */ IDENT:y NL"},
      {"x // é\ny", "IDENT:x NL COMMENT:// é IDENT:y NL"},
      {"//\n//x", "COMMENT:// COMMENT://x"},
      {"x /* a\nb */ y", "IDENT:x NL COMMENT:/* a\nb */ IDENT:y NL"},
      {"x /* c */ y", "IDENT:x COMMENT:/* c */ IDENT:y NL"},
      {"x /* a */ /* b */\n", "IDENT:x NL COMMENT:/* a */ COMMENT:/* b */"},
      {"x /* a */ // b\n", "IDENT:x NL COMMENT:/* a */ COMMENT:// b"},
      {"x; y", "IDENT:x ; IDENT:y NL"},
      {"x", "IDENT:x NL"},
      {"\xEF\xBB\xBFx", "IDENT:x NL"},
  };
  for (const auto& [src, want] : cases) {
    SCOPED_TRACE(src);
    EXPECT_EQ(Tokens(src), want);
  }
}

TEST(GofmtScanner, OperatorsAndIdentifiers) {
  // No NL at the end, because the last operator cannot end a statement. The longest operator wins:
  // "&^=" must not come out as "&^" and "=".
  EXPECT_EQ(Tokens("&^= &^ <<= >>= <- ... := ~ && || != <= >= %= |="),
            "&^= &^ <<= >>= <- ... := ~ && || != <= >= %= |=");
  // A non-ASCII letter may start an identifier, and a non-ASCII digit may continue one.
  EXPECT_EQ(Tokens("ĉx x١ _y"), "IDENT:ĉx IDENT:x١ IDENT:_y NL");
  EXPECT_EQ(Tokens("chan interface typex"), "chan interface IDENT:typex NL");
  // Runs of ASCII are taken at once: letters meeting other letters, blank
  // runs, long comments with a late non-ASCII byte, keyword look-alikes.
  EXPECT_EQ(Tokens("abcdefghijklmnopé1 aé ĉabcdefghij9"), "IDENT:abcdefghijklmnopé1 IDENT:aé IDENT:ĉabcdefghij9 NL");
  EXPECT_EQ(Tokens("go goto gox interfaces fallthroughx chan1 var"),
            "go goto IDENT:gox IDENT:interfaces IDENT:fallthroughx IDENT:chan1 var");
  EXPECT_EQ(Tokens("// abcdefghijklmnopqrstuvwxyz é\nx"), "COMMENT:// abcdefghijklmnopqrstuvwxyz é IDENT:x NL");
  // Tabs and carriage returns each count as one column: six bytes precede x, which puts it at
  // column 7. The newline resets the count, so two tabs put y at column 3.
  Scanner s("\t \r\t  x \t\r\n\t\ty");
  ScannedToken t = s.Next();
  EXPECT_EQ(t.lit, "x");
  EXPECT_EQ(t.pos.column, 7);
  s.Next();  // the semicolon
  t = s.Next();
  EXPECT_EQ(t.lit, "y");
  EXPECT_EQ(t.pos.line, 2);
  EXPECT_EQ(t.pos.column, 3);
}

TEST(GofmtScanner, CarriageReturnsLeaveCommentsAndRawStrings) {
  EXPECT_EQ(Tokens("// a\rb\r\n/* x\r\ny */ `a\r\nb`"), "COMMENT:// ab COMMENT:/* x\ny */ STRING:`a\nb` NL");
  // An interpreted string, unlike a raw one, keeps its carriage return.
  EXPECT_EQ(Tokens("\"a\rb\""), "STRING:\"a\rb\" NL");
}

TEST(GofmtScanner, PositionsSpanLines) {
  Scanner s("x := `a\nbc`\n\ty");
  ScannedToken t;
  // Skips x and :=. The loop stops only at a string token, so the source must contain one.
  do t = s.Next();
  while (t.tok != Token::kString);
  EXPECT_EQ(t.pos.line, 1);
  EXPECT_EQ(t.pos.column, 6);
  EXPECT_EQ(t.end.line, 2);
  EXPECT_EQ(t.end.column, 4);
  s.Next();  // the semicolon
  t = s.Next();
  EXPECT_EQ(t.lit, "y");
  EXPECT_EQ(t.pos.line, 3);
  EXPECT_EQ(t.pos.column, 2);
  EXPECT_EQ(t.pos.offset, 13);
}

struct ErrorCase {
  // A view rather than a char pointer, so that a case can carry a NUL byte.
  std::string_view src;
  const char* want;  // "line:column: message" of the first error
};

TEST(GofmtScanner, Errors) {
  // Unterminated literals and comments are reported at their opening delimiter, bad escapes and
  // bytes where they occur. The literal with \xff is split in two because the letters c to f after
  // it would be read as more hex digits.
  const ErrorCase cases[] = {
      {"x = \"abc", "1:5: string literal not terminated"},
      {"x = \"a\nb\"", "1:5: string literal not terminated"},
      {"x = `abc", "1:5: raw string literal not terminated"},
      {"x = `ab\xff"
       "cdefghijkl`",
       "1:8: illegal UTF-8 encoding"},
      {std::string_view("x = `abcdefghij\0k`", 19), "1:16: illegal character NUL"},
      {"x = 'ab'", "1:5: illegal rune literal"},
      {"x = ''", "1:5: illegal rune literal"},
      {"x = 'a", "1:5: rune literal not terminated"},
      {"/* abc", "1:1: comment not terminated"},
      {"x = @", "1:5: illegal character U+0040 '@'"},
      {"\"\\q\"", "1:3: unknown escape sequence"},
      {"\"\\x4\"", "1:5: illegal character U+0022 '\"' in escape sequence"},
      {"\"\\400\"", "1:3: escape sequence is invalid Unicode code point"},
      {"'\\uD800'", "1:3: escape sequence is invalid Unicode code point"},
      {"x \xEF\xBB\xBF", "1:3: illegal byte order mark"},
      {"\"\xff\"", "1:2: illegal UTF-8 encoding"},
      {"x·y", "1:2: illegal character U+00B7 '·'"},
      {"// ok\n// \xff", "2:4: illegal UTF-8 encoding"},
      {"// abcdefghijklmnopqr\xff", "1:22: illegal UTF-8 encoding"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.src);
    std::vector<ScanError> errors;
    Tokens(c.src, &errors);
    // Stops here on an empty list, since errors[0] is read next.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(
        std::to_string(errors[0].pos.line) + ":" + std::to_string(errors[0].pos.column) + ": " + errors[0].message,
        c.want);
  }
}

TEST(GofmtScanner, NulByteIsAnErrorButScanningGoesOn) {
  std::vector<ScanError> errors;
  // The explicit length keeps the b; a view built from the bare literal would end at the NUL.
  std::string toks = Tokens(std::string_view("a\0b", 3), &errors);
  // Only the two ends are compared, which leaves open what tokens the NUL itself yields.
  EXPECT_EQ(toks.substr(0, 8), "IDENT:a ");
  EXPECT_EQ(toks.substr(toks.size() - 10), "IDENT:b NL");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].message, "illegal character NUL");
  EXPECT_EQ(errors[0].pos.column, 2);
}

}  // namespace
}  // namespace smelter::gofmt
