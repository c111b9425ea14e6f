// The scanner: characters, white space, comments, identifiers, operators
// and automatic semicolons.
#include "private/gofmt/scanner.h"

#include <cstdint>
#include <cstring>

#include "private/gofmt/scanner_chars.h"
#include "private/util/unicode_class.h"

// Positions are built from fields the character loop has just stored one by
// one; loading them in pairs (as the vectorizer likes to) stalls on every
// token.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

namespace smelter::gofmt {

namespace {

using scan::IsDecimal;
using scan::kBOM;
using scan::kEOFChar;
using scan::kRuneError;
using scan::PlainAsciiEnd;
using scan::StripCR;

// The end marker is ruled out before the cast, which would turn it into -1.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kEOFChar && util::IsGoLetter(static_cast<int32_t>(c));
}

// Lookup table filled at compile time. Bytes from 0x80 up stay false, so a run of ASCII stops
// where a character needs decoding.
struct IdentBytes {
  bool in[256] = {};
  constexpr IdentBytes() {
    for (int c = 0; c < 256; ++c) {
      in[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
  }
};
constexpr IdentBytes kIdentBytes;

// An ASCII letter, digit or '_'.
bool IsAsciiIdentByte(char b) { return kIdentBytes.in[static_cast<unsigned char>(b)]; }

bool IsDigit(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return c != kEOFChar && util::IsGoDigit(static_cast<int32_t>(c));
}

}  // namespace

// The first Advance loads the first character, or kEOFChar for an empty source. A byte order mark
// is passed silently here alone; AdvanceSlow reports one at any later offset.
Scanner::Scanner(std::string_view src) : src_(src) {
  line_starts_.reserve(src.size() / 32 + 1);
  line_starts_.push_back(0);
  ch_ = ' ';
  Advance();
  if (ch_ == kBOM) Advance();
}

// PosAt combines the offset with the current line, so the offset must lie on that line. For a
// place on an earlier line, such as the start of a long comment, use ErrorAtPos with a saved
// position.
void Scanner::Error(int32_t offset, std::string message) {
  errors_.push_back(ScanError{PosAt(offset), std::move(message)});
}

void Scanner::ErrorAtPos(Position pos, std::string message) { errors_.push_back(ScanError{pos, std::move(message)}); }

// Takes the cases the inline Advance turns down: leaving a line break, a NUL, a non-ASCII byte and
// the end of the source.
void Scanner::AdvanceSlow() {
  int32_t size = static_cast<int32_t>(src_.size());
  if (rd_offset_ < size) {
    offset_ = rd_offset_;
    // The line count moves when the break is left, not when it is reached, so a line break still
    // has a position on the line it ends. offset_ must already be updated, as it becomes the new
    // line start.
    if (ch_ == '\n') {
      ++line_;
      line_start_ = offset_;
      line_starts_.push_back(offset_);
    }
    unsigned char b = static_cast<unsigned char>(src_[rd_offset_]);
    char32_t r = b;
    size_t w = 1;
    if (b == 0) {
      Error(offset_, "illegal character NUL");
    } else if (b >= 0x80) {
      int32_t d = util::DecodeRune(src_, static_cast<size_t>(rd_offset_), &w);
      r = d < 0 ? kRuneError : static_cast<char32_t>(d);
      if (d < 0) {
        Error(offset_, "illegal UTF-8 encoding");
      } else if (r == kBOM && offset_ > 0) {
        Error(offset_, "illegal byte order mark");
      }
    }
    rd_offset_ += static_cast<int32_t>(w);
    ch_ = r;
  } else {
    // A line break that ends the source starts no new line: the end of
    // the source is on the last line, after the break.
    offset_ = size;
    // rd_offset_ stays at the end, so further calls keep giving kEOFChar.
    ch_ = kEOFChar;
  }
}

char32_t Scanner::Peek() const {
  if (rd_offset_ < static_cast<int32_t>(src_.size())) {
    return static_cast<unsigned char>(src_[rd_offset_]);
  }
  return kEOFChar;
}

// A line break counts as white space only while no semicolon is due; otherwise it is left for Next
// to turn into one.
void Scanner::SkipWhitespace() {
  auto blank = [](char32_t c) { return c == ' ' || c == '\t' || c == '\r'; };
  for (;;) {
    if (blank(ch_)) {
      // A run of blanks (none of them a line break) is passed at once.
      size_t n = src_.size();
      size_t i = static_cast<size_t>(rd_offset_);
      while (i < n && blank(static_cast<unsigned char>(src_[i]))) ++i;
      if (i > static_cast<size_t>(rd_offset_)) {
        // Makes the last blank the current character, and the Advance below steps off it. In "
        // x" the run ends at i = 3, so offset_ is 2 and Advance lands on x at 3. Bypassing Advance
        // is allowed because the line fields cannot change within the run.
        offset_ = static_cast<int32_t>(i) - 1;
        rd_offset_ = static_cast<int32_t>(i);
        ch_ = static_cast<unsigned char>(src_[i - 1]);
      }
      Advance();
    } else if (ch_ == '\n' && !insert_semi_) {
      Advance();
    } else {
      return;
    }
  }
}

bool Scanner::CommentEndsLine() {
  size_t n = src_.size();
  size_t o = static_cast<size_t>(offset_);
  for (;;) {
    // src_[o] == '/' and src_[o+1] is '/' or '*'.
    if (src_[o + 1] == '/') return true;
    size_t close = src_.find("*/", o + 2);
    if (close == std::string_view::npos) return true;
    // A comment that contains a line break acts like a line break.
    if (src_.substr(o + 2, close - (o + 2)).find('\n') != std::string_view::npos) return true;
    o = close + 2;
    while (o < n && (src_[o] == ' ' || src_[o] == '\t' || src_[o] == '\r')) ++o;
    if (o >= n || src_[o] == '\n') return true;
    // The length test upholds the loop's rule that src_[o + 1] exists.
    if (src_[o] != '/' || o + 1 >= n || (src_[o + 1] != '/' && src_[o + 1] != '*')) return false;
  }
}

void Scanner::ScanComment(ScannedToken* t) {
  int32_t start = offset_;
  bool has_cr = false;
  Advance();  // the '/'
  if (ch_ == '/') {
    // Plain ASCII up to the line break is skipped at once.
    size_t nl = src_.find('\n', rd_offset_);
    if (nl == std::string_view::npos) nl = src_.size();
    size_t i = rd_offset_;
    i = PlainAsciiEnd(src_, i, nl);
    // Other text goes through the loop below, so that bad bytes are reported. For "//" right
    // before the break there is nothing to skip, and the step back would be wrong.
    if (i == nl && nl > static_cast<size_t>(rd_offset_)) {
      has_cr = src_.substr(rd_offset_, nl - rd_offset_).find('\r') != std::string_view::npos;
      rd_offset_ = static_cast<int32_t>(nl) - 1;
      Advance();  // onto the last character before the break
    }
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
  // The copy lives in texts_, a deque, whose elements do not move as it grows, so earlier views
  // stay valid. The token's end still counts the removed bytes.
  t->lit = has_cr ? Keep(StripCR(text)) : text;
}

void Scanner::ScanIdentifier(ScannedToken* t) {
  int32_t start = offset_;
  // ASCII letters and digits are taken at once; the rest one by one.
  size_t n = src_.size();
  size_t i = static_cast<size_t>(rd_offset_);
  while (i < n && IsAsciiIdentByte(src_[i])) ++i;
  if (i > static_cast<size_t>(rd_offset_)) {
    offset_ = static_cast<int32_t>(i) - 1;
    rd_offset_ = static_cast<int32_t>(i);
    ch_ = static_cast<unsigned char>(src_[i - 1]);
  }
  // Steps off the ASCII run onto the next character, decoded if need be; the loop then goes on
  // with letters and digits of any script.
  Advance();
  while (IsLetter(ch_) || IsDigit(ch_)) Advance();
  t->lit = src_.substr(start, offset_ - start);
}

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

// Called, like Switch2 and Switch3, after the first character has been consumed, and takes the
// longest match. For "<<=" the second '<' equals c2 and the '=' then selects t3; "<<" gives t2 and
// "<=" gives t1.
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

// insert_semi_ says whether the token before may end a statement; insert collects the same for
// this one. They stay apart until the end because the white space, comment and end cases still
// need the old value.
ScannedToken Scanner::Next() {
  ScannedToken t;
  SkipWhitespace();
  t.pos = PosAt(offset_);
  bool insert = false;
  char32_t c = ch_;
  if (IsLetter(c)) {
    ScanIdentifier(&t);
    // No Go keyword has a single letter, so the lookup is spared.
    t.tok = t.lit.size() > 1 ? LookupKeyword(t.lit) : Token::kIdent;
    switch (t.tok) {
      case Token::kIdent:
      case Token::kBreak:
      case Token::kContinue:
      case Token::kFallthrough:
      case Token::kReturn: insert = true; break;
      default: break;
    }
    if (t.tok != Token::kIdent) t.lit = {};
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
    if (insert_semi_ && CommentEndsLine()) {
      // Nothing is consumed: the semicolon is an empty span at the comment's start, and the next
      // call finds the same '/' with the flag cleared and returns the comment.
      insert_semi_ = false;
      t.tok = Token::kSemicolon;
      t.lit = "\n";
      t.end = t.pos;
      return t;
    }
    t.tok = Token::kComment;
    ScanComment(&t);
    // A comment hands on the flag of the token before it.
    insert = insert_semi_;
  } else {
    if (c == kEOFChar) {
      t.end = t.pos;
      if (insert_semi_) {
        // The due semicolon comes first; with the flag cleared, later calls return kEOF.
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
        // Reached only when a semicolon is due, since SkipWhitespace passes other line breaks.
        insert_semi_ = false;
        t.tok = Token::kSemicolon;
        t.lit = "\n";
        t.end = PosAt(offset_);
        return t;
      case ':': t.tok = Switch2(Token::kColon, Token::kDefine); break;
      case '.':
        t.tok = Token::kPeriod;
        // Both further dots must be there; ".." stays two periods.
        if (ch_ == '.' && Peek() == '.') {
          Advance();
          Advance();
          t.tok = Token::kEllipsis;
        }
        break;
      case ',': t.tok = Token::kComma; break;
      case ';':
        t.tok = Token::kSemicolon;
        t.lit = ";";
        break;
      case '(': t.tok = Token::kLParen; break;
      case ')':
        t.tok = Token::kRParen;
        insert = true;
        break;
      case '[': t.tok = Token::kLBrack; break;
      case ']':
        t.tok = Token::kRBrack;
        insert = true;
        break;
      case '{': t.tok = Token::kLBrace; break;
      case '}':
        t.tok = Token::kRBrace;
        insert = true;
        break;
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
        // Tested ahead of Switch4, which does not know the arrow.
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
        // AdvanceSlow has already reported a byte order mark.
        if (c != kBOM) ErrorAtPos(t.pos, "illegal character " + DescribeRune(c));
        insert = insert_semi_;
        t.tok = Token::kIllegal;
        {
          std::string text;
          util::AppendRune(text, static_cast<int32_t>(c));
          t.lit = Keep(std::move(text));
        }
        break;
    }
  }
  insert_semi_ = insert;
  t.end = PosAt(offset_);
  return t;
}

}  // namespace smelter::gofmt
