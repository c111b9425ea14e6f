// The printer's output: the text written so far and where it ends, or, for
// a printer that only measures, how long it would be.
#pragma once

#include <string>
#include <string_view>

#include "private/gofmt/printer.h"
#include "private/gofmt/tabwriter.h"

namespace smelter::gofmt::printer_detail {

class Output {
 public:
  Output() = default;
  // A measure: no text is kept, and it is too long once more than `limit`
  // bytes or any line break would be written.
  static Output Measure(int limit) {
    Output o;
    o.measuring_ = true;
    o.limit_ = limit;
    return o;
  }

  // Text past max bytes throws OutputTooLarge (checked as it grows).
  void Limit(size_t max) { max_ = max; }

  bool Measuring() const { return measuring_; }
  bool TooLong() const { return too_long_; }
  void SetTooLong() { too_long_ = true; }
  int Written() const { return written_; }  // measuring: the bytes so far
  bool empty() const { return measuring_ ? written_ == 0 : text_.empty(); }
  int Line() const { return line_; }  // where the next byte goes
  int Column() const { return column_; }
  size_t size() const { return text_.size(); }
  std::string& Text() { return text_; }

  // n tabs of indentation (a measure counts them without a limit).
  void Tabs(int n) {
    if (measuring_) {
      written_ += n;
    } else {
      Append(n, '\t');
    }
    column_ += n;
  }
  // n line breaks c ('\n', or '\f' where an alignment section ends). A
  // measure is too long at once and writes nothing.
  void Breaks(char c, int n) {
    if (measuring_) {
      SetTooLong();
      return;
    }
    Append(n, c);
    after_multiline_lit_ = false;
    line_ += n;
    column_ = 1;
  }
  // n copies of a blank, tab or vertical tab. After a literal that spans
  // lines ended on this line, the cell separators are written as blanks, so
  // that it ends the alignment of the cells before it.
  void Blanks(char c, int n) {
    if (measuring_) {
      written_ += n;
      if (written_ > limit_) SetTooLong();
    } else {
      if (after_multiline_lit_ && (c == '\t' || c == '\v')) c = ' ';
      Append(n, c);
    }
    column_ += n;
  }
  // Text, between escapes when it is a literal or comment (whose content
  // passes the tab writer untouched, and which alone may hold line breaks).
  // Returns the line breaks in it.
  int Write(std::string_view s, bool is_lit) {
    const auto n = static_cast<int>(s.size());
    if (measuring_) {
      written_ += n;
      if (written_ > limit_) SetTooLong();
    } else if (is_lit) {
      text_ += kTabwriterEscape;
      text_ += s;
      text_ += kTabwriterEscape;
    } else {
      text_ += s;
    }
    if (text_.size() > max_) throw OutputTooLarge{};
    int nlines = 0;
    size_t last_nl = 0;
    if (is_lit) {
      for (size_t i = s.find('\n'); i != std::string_view::npos; i = s.find('\n', i + 1)) {
        ++nlines;
        last_nl = i;
      }
    }
    if (nlines > 0) {
      if (measuring_) SetTooLong();
      after_multiline_lit_ = true;
      line_ += nlines;
      column_ = static_cast<int>(s.size() - last_nl);
    } else {
      column_ += n;
    }
    return nlines;
  }

 private:
  // n copies of c; mostly one, which PushBack appends inline.
  void Append(int n, char c) {
    if (n == 1) {
      text_.push_back(c);
    } else {
      text_.append(static_cast<size_t>(n), c);
    }
    if (text_.size() > max_) throw OutputTooLarge{};
  }

  std::string text_;
  int line_ = 1;
  int column_ = 1;
  bool after_multiline_lit_ = false;
  bool measuring_ = false;
  int limit_ = 0;
  size_t max_ = static_cast<size_t>(-1);
  bool too_long_ = false;
  int written_ = 0;
};

}  // namespace smelter::gofmt::printer_detail
