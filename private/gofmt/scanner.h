// The Go scanner: source text to tokens, with automatic semicolons.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "private/gofmt/token.h"

namespace smelter::gofmt {

struct ScanError {
  Position pos;
  std::string message;
};

// One token. lit is the source text of identifiers, literals and comments
// (with carriage returns removed from comments and raw strings); ";" or
// "\n" (inserted at a line end, before a line-ending comment, or at EOF)
// for semicolons; empty for operators and keywords. lit views the source,
// or a text the scanner keeps (see TakeTexts) when it differs from it.
struct ScannedToken {
  Token tok = Token::kEOF;
  Position pos;  // first character
  Position end;  // just after the last character
  std::string_view lit;
};

class Scanner {
 public:
  // src must outlive the scanner. A byte order mark at the start is skipped.
  explicit Scanner(std::string_view src);

  // The next token; kEOF forever at the end. Comments are returned as
  // kComment tokens. Errors do not stop scanning: they are collected.
  ScannedToken Next();

  // Every error met so far, in the order they were found.
  const std::vector<ScanError>& Errors() const { return errors_; }

  // The texts made for tokens that are not slices of the source; the
  // tokens' views stay valid while the returned deque lives.
  std::deque<std::string> TakeTexts() { return std::move(texts_); }

  // Offsets where each line starts, for the lines scanned so far (all lines
  // once kEOF has been returned).
  const std::vector<int32_t>& LineStarts() const { return line_starts_; }
  std::vector<int32_t> TakeLineStarts() { return std::move(line_starts_); }

  Position PosAt(int32_t offset) const { return Position{offset, line_, offset - line_start_ + 1}; }

 private:
  // Moves to the next character.
  void Advance() {
    if (rd_offset_ < static_cast<int32_t>(src_.size()) && ch_ != '\n') {
      auto b = static_cast<unsigned char>(src_[rd_offset_]);
      if (b != 0 && b < 0x80) {
        offset_ = rd_offset_++;
        ch_ = b;
        return;
      }
    }
    AdvanceSlow();
  }
  void AdvanceSlow();
  char32_t Peek() const;  // the byte after the current character (ASCII only)
  void Error(int32_t offset, std::string message);
  void ErrorAtPos(Position pos, std::string message);

  void SkipWhitespace();
  bool CommentEndsLine();  // at '/': the comment is followed by a line end
  void ScanComment(ScannedToken* t);
  void ScanIdentifier(ScannedToken* t);
  void ScanNumber(ScannedToken* t);
  void ScanString(ScannedToken* t);
  void ScanRawString(ScannedToken* t);
  void ScanRune(ScannedToken* t);
  bool ScanEscape(char32_t quote);
  int Digits(int base, int* invalid_offset);  // returns a bit set: 1 digits, 2 '_'
  Token Switch2(Token t0, Token t1);
  Token Switch3(Token t0, Token t1, char32_t c2, Token t2);
  Token Switch4(Token t0, Token t1, char32_t c2, Token t2, Token t3);

  std::string_view src_;
  char32_t ch_ = 0;        // current character, or kEOFChar
  int32_t offset_ = 0;     // offset of ch_
  int32_t rd_offset_ = 0;  // offset after ch_
  int32_t line_ = 1;
  int32_t line_start_ = 0;
  bool insert_semi_ = false;
  std::string_view Keep(std::string text) { return texts_.emplace_back(std::move(text)); }

  std::vector<ScanError> errors_;
  std::vector<int32_t> line_starts_;
  std::deque<std::string> texts_;
};

// "U+0040 '@'" (the quoted character left out when not printable).
std::string DescribeRune(char32_t c);

}  // namespace smelter::gofmt
