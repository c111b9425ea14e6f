// Documentation comments: HTML fragments from the documentation file become
// wrapped "// " comment lines.
#include <array>
#include <cstring>

#include "private/model/api/api.h"
#include "private/model/api/doc_cleaning.h"
#include "private/model/api/html_entities.h"
#include "private/util/unicode_class.h"

namespace smelter::api {
namespace {

// An ASCII byte that wrapping copies as it is, one column wide.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x80; ++c) t[c] = c != '\r' && c != '\n' && c != ' ' && c != '\t';
  return t;
}();
inline bool IsPlainByte(unsigned char c) { return kPlainBytes[c]; }

}  // namespace

std::string docstring(std::string_view html) {
  const std::string text = cleanDocMarkup(html);
  std::string_view trimmed = util::TrimGoSpaceRight(util::TrimGoSpaceLeft(text));
  if (trimmed.empty()) return "\n";
  return commentify(wrap(UnescapeHTML(trimmed), 72));
}

std::string wrap(std::string_view text, int width) {
  // Written through a pointer into room for the most a byte can become (an
  // invalid byte: U+FFFD, three bytes), cut to size at the end.
  std::string out(text.size() * 3, '\0');
  char* const base = out.data();
  char* o = base;
  int column = 0;
  // Whether the last character other than a carriage return was a line feed:
  // both the "previous character" and the after-break state of the rules.
  bool afterBreak = false;
  size_t i = 0;
  const size_t n = text.size();
  const char* const in = text.data();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (IsPlainByte(c)) {
      // A run of bytes that only take a column each goes in whole.
      size_t run = i;
      do {
        *o++ = in[run++];
      } while (run < n && IsPlainByte(static_cast<unsigned char>(in[run])));
      column += static_cast<int>(run - i);
      i = run;
      afterBreak = false;
      continue;
    }
    if (c >= 0x80) {
      size_t len;
      if (util::DecodeRune(text, i, &len) < 0) {
        std::memcpy(o, "\xEF\xBF\xBD", 3);  // U+FFFD
        o += 3;
      } else {
        std::memcpy(o, in + i, len);
        o += len;
      }
      i += len;
      ++column;
      afterBreak = false;
      continue;
    }
    ++i;
    switch (c) {
      case '\r':
        continue;
      case '\n':
        if (column >= width || afterBreak) {
          *o++ = '\n';
          *o++ = '\n';
        }
        column = 0;
        afterBreak = true;
        continue;
      case ' ':
      case '\t':
        if (column >= width) {
          *o++ = '\n';
          column = 0;
        } else {
          if (!afterBreak) *o++ = static_cast<char>(c);
          ++column;
        }
        break;
      default:
        *o++ = static_cast<char>(c);
        ++column;
    }
    afterBreak = false;
  }
  out.resize(static_cast<size_t>(o - base));
  return out;
}

std::string commentify(std::string_view text) {
  std::string out;
  bool previousEmpty = false;
  size_t start = 0;
  for (bool first = true;; first = false) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    bool empty = line.empty();
    if (first || !(empty && previousEmpty)) {
      if (!first) out.push_back('\n');
      out += "// ";
      out.append(line);
    }
    previousEmpty = empty;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  out.push_back('\n');
  return out;
}

}  // namespace smelter::api
