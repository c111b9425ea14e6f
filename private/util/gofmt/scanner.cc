/*
 * Turns Go source text into tokens, one per Next() call, over a cursor that holds a single decoded
 * character. Advance() moves the cursor and records line starts and bad encodings as it goes; the
 * literal scanners begin on a token's first character, advance past its last and slice the text
 * out of the source. Errors are collected rather than thrown, so scanning goes on after a
 * malformed literal. The flag insert_semi_ links one token to the next: it says whether a line
 * break now stands for a semicolon, by Go's rule for ending statements.
 */
#include "private/util/gofmt/scanner.h"

#include <cstdio>

#include "private/util/gofmt/unicode_class.h"

namespace smelter::gofmt {

namespace {

// Lies outside the Unicode range, so no decoded character can equal it.
constexpr char32_t kEOFChar = 0xFFFFFFFF;
constexpr char32_t kBOM = 0xFEFF;
constexpr char32_t kRuneError = 0xFFFD;

// Decodes one UTF-8 sequence at s; sets *width (1 for an invalid byte, with
// kRuneError as result and *ok false).
char32_t DecodeUtf8(std::string_view s, size_t i, int* width, bool* ok) {
  // The cast to unsigned char matters where char is signed: a byte such as 0xC3 would otherwise be
  // sign-extended and miss the range tests below.
  auto b = [&](size_t k) -> unsigned { return static_cast<unsigned char>(s[k]); };
  unsigned c0 = b(i);
  *ok = false;
  *width = 1;
  size_t left = s.size() - i;
  auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
  if (c0 < 0x80) {
    *ok = true;
    return c0;
  }
  // Lead bytes 0xC0 and 0xC1 are left out because they could only spell values below 0x80 in two
  // bytes. For 0xC3 0xA9 the result is (3 << 6) | 0x29 = 0xE9.
  if (c0 >= 0xC2 && c0 <= 0xDF && left >= 2 && cont(i + 1)) {
    *ok = true;
    *width = 2;
    return ((c0 & 0x1F) << 6) | (b(i + 1) & 0x3F);
  }
  if (c0 >= 0xE0 && c0 <= 0xEF && left >= 3 && cont(i + 1) && cont(i + 2)) {
    char32_t r = ((c0 & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    // Refuses overlong forms and surrogate halves. The width is still 1 here, so the caller
    // resumes at the very next byte.
    if (r < 0x800 || (r >= 0xD800 && r <= 0xDFFF)) return kRuneError;
    *ok = true;
    *width = 3;
    return r;
  }
  if (c0 >= 0xF0 && c0 <= 0xF4 && left >= 4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    char32_t r = ((c0 & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
                 (b(i + 3) & 0x3F);
    if (r < 0x10000 || r > 0x10FFFF) return kRuneError;
    *ok = true;
    *width = 4;
    return r;
  }
  return kRuneError;
}

void AppendUtf8(std::string* out, char32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// ASCII is settled without the Unicode lookup. kEOFChar is ruled out before that lookup, so the
// end of the source also ends an identifier.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kEOFChar && IsUnicodeLetter(c);
}

bool IsDigit(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return c != kEOFChar && IsUnicodeDigit(c);
}

bool IsDecimal(char32_t c) { return c >= '0' && c <= '9'; }
bool IsHex(char32_t c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Setting this bit lowers ASCII letters and leaves digits alone, but it also changes some
// punctuation ('[' becomes '{'), so the result is fit only for comparing with letters.
char32_t Lower(char32_t c) { return c | 0x20; }

// The result 16 means "not a digit": it is no smaller than any base ScanEscape uses, so the d >=
// base test there rejects it.
int DigitVal(char32_t c) {
  if (IsDecimal(c)) return static_cast<int>(c - '0');
  if (Lower(c) >= 'a' && Lower(c) <= 'f') return static_cast<int>(Lower(c) - 'a' + 10);
  return 16;
}

std::string StripCR(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

// The prefix '0' stands for a leading zero without a letter, as in 017; a prefix of 0 means plain
// decimal.
const char* LiteralName(char prefix) {
  switch (prefix) {
    case 'x': return "hexadecimal literal";
    case 'o': case '0': return "octal literal";
    case 'b': return "binary literal";
    default: return "decimal literal";
  }
}

// The index of the first '_' in a number literal that does not separate two
// digits (the base prefix counts as a digit), or -1.
int InvalidSeparator(std::string_view x) {
  // d holds the class of the last character: '0' for a digit, '_' for a separator, '.' for
  // anything else. Starting at '.' refuses a leading '_', while a base prefix sets it to '0', so
  // 0x_1 passes. For 1__2 the result is 2, and for 1_.5 it is 1.
  char x1 = ' ';
  char d = '.';
  size_t i = 0;
  if (x.size() >= 2 && x[0] == '0') {
    x1 = static_cast<char>(Lower(static_cast<unsigned char>(x[1])));
    if (x1 == 'x' || x1 == 'o' || x1 == 'b') {
      d = '0';
      i = 2;
    }
  }
  for (; i < x.size(); ++i) {
    char p = d;
    d = x[i];
    if (d == '_') {
      if (p != '0') return static_cast<int>(i);
    } else if (IsDecimal(static_cast<unsigned char>(d)) ||
               (x1 == 'x' && IsHex(static_cast<unsigned char>(d)))) {
      d = '0';
    } else {
      if (p == '_') return static_cast<int>(i) - 1;
      d = '.';
    }
  }
  if (d == '_') return static_cast<int>(x.size()) - 1;
  return -1;
}

// Refuses characters that are invisible or would disturb a message: controls, the soft hyphen,
// zero-width and direction marks, line separators. DescribeRune gives those by number alone.
bool IsPrintable(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xAD) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || c == kBOM) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF;
}

}  // namespace

// A '#' gives "U+0023 '#'", a bell character just "U+0007". Four digits is the minimum width, so
// larger values keep all their digits.
std::string DescribeRune(char32_t c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string out = buf;
  if (IsPrintable(c)) {
    out += " '";
    AppendUtf8(&out, c);
    out += "'";
  }
  return out;
}

// ch_ starts as a blank so that the first Advance() does not take it for a line break and count a
// line. Afterwards ch_ is the first character, or kEOFChar for an empty source. A byte order mark
// is dropped here, at offset 0; Advance() reports one found later.
Scanner::Scanner(std::string_view src) : src_(src) {
  line_starts_.push_back(0);
  ch_ = ' ';
  Advance();
  if (ch_ == kBOM) Advance();
}

void Scanner::Error(int32_t offset, std::string message) {
  errors_.push_back(ScanError{PosAt(offset), std::move(message)});
}

// Takes a position saved earlier, such as a token's start, which may be lines above the cursor by
// the time a comment or raw string proves unterminated.
void Scanner::ErrorAtPos(Pos pos, std::string message) {
  errors_.push_back(ScanError{pos, std::move(message)});
}

// On return offset_ is where ch_ starts and rd_offset_ is the byte after it. At the end of the
// source, further calls change nothing.
void Scanner::Advance() {
  int32_t size = static_cast<int32_t>(src_.size());
  if (rd_offset_ < size) {
    offset_ = rd_offset_;
    // A line is counted when the cursor leaves the line break, so the break itself still belongs
    // to the line it ends.
    if (ch_ == '\n') {
      ++line_;
      line_start_ = offset_;
      line_starts_.push_back(offset_);
    }
    unsigned char b = static_cast<unsigned char>(src_[rd_offset_]);
    char32_t r = b;
    int w = 1;
    if (b == 0) {
      Error(offset_, "illegal character NUL");
    } else if (b >= 0x80) {
      bool ok;
      // An invalid byte comes back with width 1, so scanning moves on by one byte and a run of bad
      // bytes gives one error for each.
      r = DecodeUtf8(src_, rd_offset_, &w, &ok);
      if (!ok) {
        Error(offset_, "illegal UTF-8 encoding");
      } else if (r == kBOM && offset_ > 0) {
        Error(offset_, "illegal byte order mark");
      }
    }
    rd_offset_ += w;
    ch_ = r;
  } else {
    // A line break that ends the source starts no new line: the end of
    // the source is on the last line, after the break.
    offset_ = size;
    ch_ = kEOFChar;
  }
}

// Returns the raw byte after ch_, not a decoded character, which is enough for the ASCII
// comparisons made with it.
char32_t Scanner::Peek() const {
  if (rd_offset_ < static_cast<int32_t>(src_.size())) {
    return static_cast<unsigned char>(src_[rd_offset_]);
  }
  return kEOFChar;
}

// While insert_semi_ is set a line break is left in place, for Next() to turn into a semicolon.
void Scanner::SkipWhitespace() {
  while (ch_ == ' ' || ch_ == '\t' || (ch_ == '\n' && !insert_semi_) || ch_ == '\r') Advance();
}

// Reads ahead in src_ without moving the cursor, so the comment can still be scanned afterwards.
// Two block comments followed by a line break give true; a block comment followed by "+ y" gives
// false. A block comment with a line break inside counts as ending the line.
bool Scanner::CommentEndsLine() {
  size_t n = src_.size();
  size_t o = static_cast<size_t>(offset_);
  for (;;) {
    // src_[o] == '/' and src_[o+1] is '/' or '*'.
    if (src_[o + 1] == '/') return true;
    size_t close = src_.find("*/", o + 2);
    if (close == std::string_view::npos) return true;
    if (src_.substr(o + 2, close - (o + 2)).find('\n') != std::string_view::npos) return true;
    o = close + 2;
    while (o < n && (src_[o] == ' ' || src_[o] == '\t' || src_[o] == '\r')) ++o;
    if (o >= n || src_[o] == '\n') return true;
    if (src_[o] != '/' || o + 1 >= n || (src_[o + 1] != '/' && src_[o + 1] != '*')) return false;
  }
}

// Expects ch_ on the '/', with the second character already checked by Next(). A line comment
// stops before its line break, which is left for the next call.
void Scanner::ScanComment(ScannedToken* t) {
  int32_t start = offset_;
  bool has_cr = false;
  Advance();  // the '/'
  if (ch_ == '/') {
    Advance();
    while (ch_ != '\n' && ch_ != kEOFChar) {
      if (ch_ == '\r') has_cr = true;
      Advance();
    }
  } else {
    Advance();  // the '*'
    for (;;) {
      char32_t c = ch_;
      if (c == kEOFChar) {
        ErrorAtPos(t->pos, "comment not terminated");
        break;
      }
      Advance();
      if (c == '\r') has_cr = true;
      if (c == '*' && ch_ == '/') {
        Advance();
        break;
      }
    }
  }
  std::string_view text = src_.substr(start, offset_ - start);
  // With carriage returns removed the literal can be shorter than its source text, so a token's
  // end cannot be worked out from the length of lit.
  t->lit = has_cr ? StripCR(text) : std::string(text);
}

void Scanner::ScanIdentifier(ScannedToken* t) {
  int32_t start = offset_;
  while (IsLetter(ch_) || IsDigit(ch_)) Advance();
  t->lit.assign(src_.substr(start, offset_ - start));
}

// Returns a bit set: 1 if a digit was read, 2 if a '_' was. Bases up to 10 accept every decimal
// digit and note the offset of the first one too large, so 0b12 stays one token, marked at the 2.
// *invalid_offset must come in negative for that to be recorded.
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

// Reads prefix, digits, fraction, exponent and a final 'i' in that order, reporting errors without
// stopping, so a malformed number is still one token. digsep gathers the bits from Digits() over
// all the parts.
void Scanner::ScanNumber(ScannedToken* t) {
  int32_t start = offset_;
  Token tok = Token::kInt;
  int base = 10;
  char prefix = 0;
  int digsep = 0;
  int invalid = -1;

  if (ch_ != '.') {
    if (ch_ == '0') {
      Advance();
      switch (Lower(ch_)) {
        case 'x': Advance(); base = 16; prefix = 'x'; break;
        case 'o': Advance(); base = 8; prefix = 'o'; break;
        case 'b': Advance(); base = 2; prefix = 'b'; break;
        // The 0 already consumed is itself a digit, so the digit bit is set here; without it a
        // plain 0 would be reported as having no digits.
        default: base = 8; prefix = '0'; digsep = 1; break;
      }
    }
    digsep |= Digits(base, &invalid);
    if (ch_ == '.' || Lower(ch_) == 'e' || Lower(ch_) == 'p' || ch_ == 'i') {
      // fall through to the fraction and exponent
    }
  }
  if (ch_ == '.') {
    tok = Token::kFloat;
    if (prefix == 'o' || prefix == 'b') {
      Error(offset_, std::string("invalid radix point in ") + LiteralName(prefix));
    }
    Advance();
    digsep |= Digits(base, &invalid);
  }
  // Catches a bare prefix such as 0x, and 0b_ where only a separator follows.
  if ((digsep & 1) == 0) Error(offset_, std::string(LiteralName(prefix)) + " has no digits");

  char32_t e = Lower(ch_);
  if (e == 'e' || e == 'p') {
    // A plain leading zero is allowed, since 01e5 is a decimal float. After 0x an 'e' has already
    // been read as a hex digit.
    if (e == 'e' && prefix != 0 && prefix != '0') {
      Error(offset_, "'e' exponent requires decimal mantissa");
    } else if (e == 'p' && prefix != 'x') {
      Error(offset_, "'p' exponent requires hexadecimal mantissa");
    }
    Advance();
    tok = Token::kFloat;
    if (ch_ == '+' || ch_ == '-') Advance();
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
  // Waits until the kind of the number is known: 08 is a bad octal integer, while 08.5 and 08i are
  // decimal and valid.
  if (tok == Token::kInt && invalid >= 0) {
    std::string msg = "invalid digit '";
    msg += src_[invalid];
    msg += "' in ";
    msg += LiteralName(prefix);
    Error(invalid, msg);
  }
  // Runs over the whole literal, so separators in the fraction and exponent are checked too. The
  // index is relative to the literal, hence the added start.
  if (digsep & 2) {
    int i = InvalidSeparator(lit);
    if (i >= 0) Error(start + i, "'_' must separate successive digits");
  }
  t->tok = tok;
  t->lit.assign(lit);
}

// Called with the backslash consumed and ch_ on the character after it. An unexpected character is
// reported but left unread, so a closing quote or line break there still ends the literal.
bool Scanner::ScanEscape(char32_t quote) {
  int32_t offs = offset_;
  int n = 0;
  int base = 0;
  uint32_t max = 0;
  switch (ch_) {
    case 'a': case 'b': case 'f': case 'n': case 'r': case 't': case 'v': case '\\':
      Advance();
      return true;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      // The digit under the cursor is the first of the three, so there is no Advance() here,
      // unlike for x, u and U, whose letter is not part of the value.
      n = 3; base = 8; max = 255;
      break;
    case 'x': Advance(); n = 2; base = 16; max = 255; break;
    case 'u': Advance(); n = 4; base = 16; max = 0x10FFFF; break;
    case 'U': Advance(); n = 8; base = 16; max = 0x10FFFF; break;
    default:
      // Accepts just the enclosing literal's own quote: \" is valid in a string but not in a rune
      // literal.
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
  // \377 is 255 and passes, \400 is 256 and is refused. Surrogate halves are refused even though
  // they are below the maximum.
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
    // The line break is not consumed. As Next() sets the semicolon flag after a string, the break
    // then yields a semicolon and the next line scans normally.
    if (c == '\n' || c == kEOFChar) {
      ErrorAtPos(t->pos, "string literal not terminated");
      break;
    }
    Advance();
    if (c == '"') break;
    // The result can be ignored: the error is already recorded, and the string runs on to its
    // closing quote.
    if (c == '\\') ScanEscape('"');
  }
  t->lit.assign(src_.substr(start, offset_ - start));
}

// Backslashes have no meaning here and line breaks are kept, so the literal ends only at a
// backquote or the end of the source. Go drops carriage returns from raw strings, as is done
// below.
void Scanner::ScanRawString(ScannedToken* t) {
  int32_t start = offset_;
  bool has_cr = false;
  Advance();  // opening quote
  for (;;) {
    char32_t c = ch_;
    if (c == kEOFChar) {
      ErrorAtPos(t->pos, "raw string literal not terminated");
      break;
    }
    Advance();
    if (c == '`') break;
    if (c == '\r') has_cr = true;
  }
  std::string_view text = src_.substr(start, offset_ - start);
  t->lit = has_cr ? StripCR(text) : std::string(text);
}

// n counts characters, a whole escape as one: 'a' and '\n' give 1, '' gives 0 and 'ab' gives 2.
// Once valid is false the final count check is skipped, so it adds no second error to the same
// literal.
void Scanner::ScanRune(ScannedToken* t) {
  int32_t start = offset_;
  Advance();  // opening quote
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
    ++n;
    if (c == '\\' && !ScanEscape('\'')) valid = false;
  }
  if (valid && n != 1) ErrorAtPos(t->pos, "illegal rune literal");
  t->lit.assign(src_.substr(start, offset_ - start));
}

// The Switch helpers run after Next() has consumed an operator's first character, and consume more
// only when it extends the operator.
Token Scanner::Switch2(Token t0, Token t1) {
  if (ch_ == '=') {
    Advance();
    return t1;
  }
  return t0;
}

Token Scanner::Switch3(Token t0, Token t1, char32_t c2, Token t2) {
  if (ch_ == '=') {
    Advance();
    return t1;
  }
  if (ch_ == c2) {
    Advance();
    return t2;
  }
  return t0;
}

// With '<' as c2, "<" gives t0, "<=" t1, "<<" t2 and "<<=" t3.
Token Scanner::Switch4(Token t0, Token t1, char32_t c2, Token t2, Token t3) {
  if (ch_ == '=') {
    Advance();
    return t1;
  }
  if (ch_ == c2) {
    Advance();
    if (ch_ == '=') {
      Advance();
      return t3;
    }
    return t2;
  }
  return t0;
}

// Branches that leave insert false clear the flag at the end, so a line break after a comma or an
// opening bracket is skipped as white space. The early returns for line-break semicolons clear the
// flag themselves.
ScannedToken Scanner::Next() {
  ScannedToken t;
  SkipWhitespace();
  t.pos = PosAt(offset_);
  bool insert = false;
  char32_t c = ch_;
  if (IsLetter(c)) {
    ScanIdentifier(&t);
    // No Go keyword has a single letter, so short names skip the lookup.
    t.tok = t.lit.size() > 1 ? LookupKeyword(t.lit) : Token::kIdent;
    switch (t.tok) {
      case Token::kIdent: case Token::kBreak: case Token::kContinue:
      case Token::kFallthrough: case Token::kReturn:
        insert = true;
        break;
      default:
        break;
    }
    if (t.tok != Token::kIdent) t.lit.clear();
  } else if (IsDecimal(c) || (c == '.' && IsDecimal(Peek()))) {
    insert = true;
    ScanNumber(&t);
  } else if (c == '"') {
    insert = true;
    t.tok = Token::kString;
    ScanString(&t);
  } else if (c == '`') {
    insert = true;
    t.tok = Token::kString;
    ScanRawString(&t);
  } else if (c == '\'') {
    insert = true;
    t.tok = Token::kChar;
    ScanRune(&t);
  } else if (c == '/' && (Peek() == '/' || Peek() == '*')) {
    // The semicolon goes before a comment that ends the line. It covers no text and leaves the
    // cursor on the '/'; clearing the flag makes the next call scan the comment instead of
    // returning another semicolon.
    if (insert_semi_ && CommentEndsLine()) {
      insert_semi_ = false;
      t.tok = Token::kSemicolon;
      t.lit = "\n";
      t.end = t.pos;
      return t;
    }
    t.tok = Token::kComment;
    ScanComment(&t);
    // A comment leaves the flag as the token before it set it.
    insert = insert_semi_;
  } else {
    if (c == kEOFChar) {
      t.end = t.pos;
      // A last line without a line break still gets its semicolon; the call after that returns
      // kEOF.
      if (insert_semi_) {
        insert_semi_ = false;
        t.tok = Token::kSemicolon;
        t.lit = "\n";
        return t;
      }
      t.tok = Token::kEOF;
      return t;
    }
    Advance();
    switch (c) {
      case '\n':
        // SkipWhitespace() stops at a line break only while the flag is set, so a semicolon is due
        // whenever this case is reached.
        insert_semi_ = false;
        t.tok = Token::kSemicolon;
        t.lit = "\n";
        t.end = PosAt(offset_);
        return t;
      case ':': t.tok = Switch2(Token::kColon, Token::kDefine); break;
      case '.':
        t.tok = Token::kPeriod;
        // Both further dots must be there, so ".." gives two periods.
        if (ch_ == '.' && Peek() == '.') {
          Advance();
          Advance();
          t.tok = Token::kEllipsis;
        }
        break;
      case ',': t.tok = Token::kComma; break;
      case ';': t.tok = Token::kSemicolon; t.lit = ";"; break;
      case '(': t.tok = Token::kLParen; break;
      case ')': t.tok = Token::kRParen; insert = true; break;
      case '[': t.tok = Token::kLBrack; break;
      case ']': t.tok = Token::kRBrack; insert = true; break;
      case '{': t.tok = Token::kLBrace; break;
      case '}': t.tok = Token::kRBrace; insert = true; break;
      case '+':
        t.tok = Switch3(Token::kAdd, Token::kAddAssign, '+', Token::kInc);
        insert = t.tok == Token::kInc;
        break;
      case '-':
        t.tok = Switch3(Token::kSub, Token::kSubAssign, '-', Token::kDec);
        insert = t.tok == Token::kDec;
        break;
      case '*': t.tok = Switch2(Token::kMul, Token::kMulAssign); break;
      case '/': t.tok = Switch2(Token::kQuo, Token::kQuoAssign); break;
      case '%': t.tok = Switch2(Token::kRem, Token::kRemAssign); break;
      case '^': t.tok = Switch2(Token::kXor, Token::kXorAssign); break;
      case '<':
        if (ch_ == '-') {
          Advance();
          t.tok = Token::kArrow;
        } else {
          t.tok = Switch4(Token::kLss, Token::kLeq, '<', Token::kShl, Token::kShlAssign);
        }
        break;
      case '>': t.tok = Switch4(Token::kGtr, Token::kGeq, '>', Token::kShr, Token::kShrAssign); break;
      case '=': t.tok = Switch2(Token::kAssign, Token::kEql); break;
      case '!': t.tok = Switch2(Token::kNot, Token::kNeq); break;
      case '&':
        if (ch_ == '^') {
          Advance();
          t.tok = Switch2(Token::kAndNot, Token::kAndNotAssign);
        } else {
          t.tok = Switch3(Token::kAnd, Token::kAndAssign, '&', Token::kLAnd);
        }
        break;
      case '|': t.tok = Switch3(Token::kOr, Token::kOrAssign, '|', Token::kLOr); break;
      case '~': t.tok = Token::kTilde; break;
      default:
        // Advance() has already reported a byte order mark found past the start, so it is not
        // reported twice.
        if (c != kBOM) ErrorAtPos(t.pos, "illegal character " + DescribeRune(c));
        insert = insert_semi_;
        t.tok = Token::kIllegal;
        AppendUtf8(&t.lit, c);
        break;
    }
  }
  insert_semi_ = insert;
  t.end = PosAt(offset_);
  return t;
}

}  // namespace smelter::gofmt
