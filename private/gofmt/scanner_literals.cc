// Scanning of number, string and rune literals.
#include "private/gofmt/scanner.h"

#include <cstring>

#include "private/gofmt/scanner_chars.h"

namespace smelter::gofmt {

namespace {

using scan::IsDecimal;
using scan::IsHex;
using scan::kEOFChar;
using scan::Lower;
using scan::PlainAsciiEnd;
using scan::StripCR;

// 16 is not below any base in use, so callers can reject it with d >= base.
int DigitVal(char32_t c) {
  if (IsDecimal(c)) return static_cast<int>(c - '0');
  if (Lower(c) >= 'a' && Lower(c) <= 'f') return static_cast<int>(Lower(c) - 'a' + 10);
  return 16;
}

// The prefix is 0 for a plain decimal and '0' for an old-style octal such as 017.
const char* LiteralName(char prefix) {
  switch (prefix) {
    case 'x': return "hexadecimal literal";
    case 'o':
    case '0': return "octal literal";
    case 'b': return "binary literal";
    default: return "decimal literal";
  }
}

// The index of the first '_' in a number literal that does not separate two
// digits (the base prefix counts as a digit), or -1.
int InvalidSeparator(std::string_view x) {
  // d holds the class of the last character seen: '0' for a digit, '_' for a separator, '.' for
  // anything else.
  char x1 = ' ';
  char d = '.';
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = static_cast<char>(Lower(static_cast<unsigned char>(x[1])));
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      // Counting the prefix as a digit makes "0x_1" valid.
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    char p = d;
    d = x[i];
    if (d == '_') {
      // In "1__0" the second '_' follows a '_', so the result is 2.
      if (p != '0') return static_cast<int>(i);
    } else if (IsDecimal(static_cast<unsigned char>(d)) || (x1 == 'x' && IsHex(static_cast<unsigned char>(d)))) {
      d = '0';
    } else {
      // In "1_.5" the fault shows at the point, index 2, but belongs to the '_' before it, index
      // 1.
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

}  // namespace

// For bases up to 10 every decimal digit is taken, even one too large, so "0b12" stays one token.
// The first such digit is noted in *invalid_offset, which must be negative on entry, and the
// caller decides whether it matters.
int Scanner::Digits(int base, int* invalid_offset) {
  int digsep = 0;
  if (base <= 10) {
    char32_t max = static_cast<char32_t>('0' + base);
    while (IsDecimal(ch_) || ch_ == '_') {
      int ds = 1;
      if (ch_ == '_') {
        ds = 2;
      } else if (ch_ >= max && *invalid_offset < 0) {
        *invalid_offset = offset_;
      }
      digsep |= ds;
      Advance();
    }
  } else {
    while (IsHex(ch_) || ch_ == '_') {
      digsep |= ch_ == '_' ? 2 : 1;
      Advance();
    }
  }
  return digsep;
}

void Scanner::ScanNumber(ScannedToken* t) {
  int32_t start = offset_;
  Token tok = Token::kInt;
  int base = 10;
  char prefix = 0;
  int digsep = 0;
  int invalid = -1;

  // A literal like ".5" has no integer part and keeps base 10 and prefix 0.
  if (ch_ != '.') {
    if (ch_ == '0') {
      Advance();
      switch (Lower(ch_)) {
        case 'x':
          Advance();
          base = 16;
          prefix = 'x';
          break;
        case 'o':
          Advance();
          base = 8;
          prefix = 'o';
          break;
        case 'b':
          Advance();
          base = 2;
          prefix = 'b';
          break;
        default:
          base = 8;
          prefix = '0';
          // The leading zero already counts as a digit, so a lone "0" is complete. Base 8 is
          // provisional, as a point, exponent or 'i' may still follow.
          digsep = 1;
          break;
      }
    }
    digsep |= Digits(base, &invalid);
  }
  if (ch_ == '.') {
    tok = Token::kFloat;
    if (prefix == 'o' || prefix == 'b') {
      Error(offset_, std::string("invalid radix point in ") + LiteralName(prefix));
    }
    Advance();
    digsep |= Digits(base, &invalid);
  }
  // The bits of both parts are joined, so "1." and ".5" pass while "0x." is reported.
  if ((digsep & 1) == 0) Error(offset_, std::string(LiteralName(prefix)) + " has no digits");

  char32_t e = Lower(ch_);
  if (e == 'e' || e == 'p') {
    if (e == 'e' && prefix != 0 && prefix != '0') {
      Error(offset_, "'e' exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      Error(offset_, "'p' exponent requires hexadecimal mantissa");
    }
    Advance();
    tok = Token::kFloat;
    if (ch_ == '+' || ch_ == '-') Advance();
    // Exponent digits are decimal even after a hexadecimal mantissa, and base 10 has no digit that
    // is too large, so this is never set.
    int unused = -1;
    int ds = Digits(10, &unused);
    digsep |= ds;
    if ((ds & 1) == 0) Error(offset_, "exponent has no digits");
  } else if (prefix == 'x' && tok == Token::kFloat) {
    Error(offset_, "hexadecimal mantissa requires a 'p' exponent");
  }

  if (ch_ == 'i') {
    tok = Token::kImag;
    Advance();
  }

  std::string_view lit = src_.substr(start, offset_ - start);
  // Checked last, when the kind is known: "08" is an error, while "08.5" and "08i" are decimal and
  // may hold an 8.
  if (tok == Token::kInt && invalid >= 0) {
    std::string msg = "invalid digit '";
    msg += src_[invalid];
    msg += "' in ";
    msg += LiteralName(prefix);
    Error(invalid, msg);
  }
  if (digsep & 2) {
    int i = InvalidSeparator(lit);
    if (i >= 0) Error(start + i, "'_' must separate successive digits");
  }
  t->tok = tok;
  t->lit = lit;
}

// Starts just after the backslash. On failure the offending character is not consumed, so in "\x4"
// the closing quote still ends the string.
bool Scanner::ScanEscape(char32_t quote) {
  int32_t offs = offset_;
  int n = 0;
  int base = 0;
  uint32_t max = 0;
  switch (ch_) {
    case 'a':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
    case 'v':
    case '\\': Advance(); return true;
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
      // There is no Advance here, unlike after x, u and U: the current digit is the first of the
      // three. "\377" gives 255 and passes, "\400" gives 256 and fails.
      n = 3;
      base = 8;
      max = 255;
      break;
    case 'x':
      Advance();
      n = 2;
      base = 16;
      max = 255;
      break;
    case 'u':
      Advance();
      n = 4;
      base = 16;
      max = 0x10FFFF;
      break;
    case 'U':
      Advance();
      // Eight hex digits fill exactly 32 bits, so x cannot overflow before the range check.
      n = 8;
      base = 16;
      max = 0x10FFFF;
      break;
    default:
      // Only the quote that encloses the literal may be escaped.
      if (ch_ == quote) {
        Advance();
        return true;
      }
      Error(offs, ch_ == kEOFChar ? "escape sequence not terminated" : "unknown escape sequence");
      return false;
  }
  uint32_t x = 0;
  for (; n > 0; --n) {
    int d = ch_ == kEOFChar ? 16 : DigitVal(ch_);
    if (d >= base) {
      if (ch_ == kEOFChar) {
        Error(offset_, "escape sequence not terminated");
      } else {
        Error(offset_, "illegal character " + DescribeRune(ch_) + " in escape sequence");
      }
      return false;
    }
    x = x * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    Advance();
  }
  // Surrogate halves are not valid code points.
  if (x > max || (x >= 0xD800 && x < 0xE000)) {
    Error(offs, "escape sequence is invalid Unicode code point");
    return false;
  }
  return true;
}

void Scanner::ScanString(ScannedToken* t) {
  int32_t start = offset_;
  Advance();  // opening quote
  for (;;) {
    char32_t c = ch_;
    // The line break is left in place, so Next can still turn it into a semicolon.
    if (c == '\n' || c == kEOFChar) {
      ErrorAtPos(t->pos, "string literal not terminated");
      break;
    }
    Advance();
    if (c == '"') break;
    // Taking the escape whole keeps an escaped quote from ending the string. The result is not
    // needed, as any error is already recorded.
    if (c == '\\') ScanEscape('"');
  }
  t->lit = src_.substr(start, offset_ - start);
}

void Scanner::ScanRawString(ScannedToken* t) {
  int32_t start = offset_;
  bool has_cr = false;
  Advance();  // opening quote
  // A text of plain ASCII on one line (a struct tag) is passed at once: the
  // current character moves onto the closing quote.
  if (ch_ != '`' && ch_ != kEOFChar) {
    const size_t from = static_cast<size_t>(offset_);
    const size_t close = src_.find('`', from);
    // The shortcut must leave out bytes that need AdvanceSlow, line breaks that move the line
    // count, and carriage returns that has_cr must catch.
    if (close != std::string_view::npos && PlainAsciiEnd(src_, from, close) == close &&
        std::memchr(src_.data() + from, '\n', close - from) == nullptr &&
        std::memchr(src_.data() + from, '\r', close - from) == nullptr) {
      rd_offset_ = static_cast<int32_t>(close);
      Advance();
    }
  }
  for (;;) {
    char32_t c = ch_;
    if (c == kEOFChar) {
      ErrorAtPos(t->pos, "raw string literal not terminated");
      break;
    }
    Advance();
    // After the shortcut this ends the loop in its first round.
    if (c == '`') break;
    if (c == '\r') has_cr = true;
  }
  std::string_view text = src_.substr(start, offset_ - start);
  t->lit = has_cr ? Keep(StripCR(text)) : text;
}

void Scanner::ScanRune(ScannedToken* t) {
  int32_t start = offset_;
  Advance();  // opening quote
  // Cleared once an error is reported, so one bad literal does not also get the count message
  // below.
  bool valid = true;
  int n = 0;
  for (;;) {
    char32_t c = ch_;
    if (c == '\n' || c == kEOFChar) {
      if (valid) {
        ErrorAtPos(t->pos, "rune literal not terminated");
        valid = false;
      }
      break;
    }
    Advance();
    if (c == '\'') break;
    // An escape counts as one character, since ScanEscape consumes the rest of it. Empty quotes
    // give n = 0 and 'ab' gives 2; both are illegal.
    ++n;
    if (c == '\\' && !ScanEscape('\'')) valid = false;
  }
  if (valid && n != 1) ErrorAtPos(t->pos, "illegal rune literal");
  t->lit = src_.substr(start, offset_ - start);
}

}  // namespace smelter::gofmt
