// Documentation comments: HTML fragments from the documentation file become
// wrapped "// " comment lines.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "private/model/api/api.h"
#include "private/model/api/doc_cleaning.h"
#include "private/model/api/html_entities.h"
#include "private/util/byte_words.h"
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

// Wraps text into the room at out, which holds at least three bytes for
// every byte of text (the most a byte can become: an invalid byte is written
// as U+FFFD); returns the end of what was written.
char* WrapInto(std::string_view text, int width, char* out) {
  char* o = out;
  int column = 0;
  // Whether the last character other than a carriage return was a line feed:
  // both the "previous character" and the after-break state of the rules.
  bool afterBreak = false;
  size_t i = 0;
  const size_t n = text.size();
  const char* const in = text.data();
  while (i < n) {
    // Up to where the bytes are taken one by one.
    size_t end = n;
#if defined(__SSE2__)
    if (!afterBreak && n - i >= 16) {
      // Sixteen printable ASCII bytes go out as they are up to the first
      // blank that would break the line (one at the width or beyond).
      const __m128i v = util::Load16(in + i);
      if (util::All16PrintableASCII(v)) {
        size_t take = 16;
        if (column > width - 16) {
          const int room = std::max(width - column, 0);
          const unsigned breaking = util::Bytes16Equal(v, ' ') >> room << room;
          if (breaking != 0) take = static_cast<size_t>(std::countr_zero(breaking));
        }
        std::memcpy(o, in + i, 16);  // the room holds three bytes for each one left
        o += take;
        i += take;
        column += static_cast<int>(take);
        if (take < 16) {
          // The blank at the width or beyond: the line breaks there.
          *o++ = '\n';
          column = 0;
          ++i;
        }
        continue;
      }
    }
#endif
    if constexpr (util::kByteWordsInTextOrder) {
      if (n - i >= 8) {
        // Eight printable ASCII bytes that all stay on the line, blanks
        // included, go out as they are.
        if (!afterBreak && column <= width - 8 && util::AllPrintableASCII(util::LoadWord(in + i))) {
          std::memcpy(o, in + i, 8);
          o += 8;
          i += 8;
          column += 8;
          continue;
        }
        end = i + 8;
      }
    }
    while (i < end) {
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
        case '\r': continue;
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
        default: *o++ = static_cast<char>(c); ++column;
      }
      afterBreak = false;
    }
  }
  return o;
}

// Room for the wrapping of a text of n bytes, kept by each thread from one
// text to the next.
char* WrapRoom(size_t n) {
  static thread_local std::unique_ptr<char[]> room;
  static thread_local size_t roomSize = 0;
  if (!room || roomSize < n * 3) {
    roomSize = std::max({n * 3, roomSize * 2, size_t{256}});
    room = std::make_unique_for_overwrite<char[]>(roomSize);
  }
  return room.get();
}

}  // namespace

std::string Docstring(std::string_view html) {
  // The texts between the steps, in room each thread keeps.
  static thread_local std::string cleaned, unescaped;
  CleanDocMarkup(html, cleaned);
  std::string_view trimmed = util::TrimGoSpaceRight(util::TrimGoSpaceLeft(cleaned));
  if (trimmed.empty()) return "\n";
  if (trimmed.find('&') != std::string_view::npos) {
    unescaped.clear();
    AppendUnescapedHTML(trimmed, unescaped);
    trimmed = unescaped;
  }
  char* room = WrapRoom(trimmed.size());
  return Commentify(std::string_view(room, static_cast<size_t>(WrapInto(trimmed, 72, room) - room)));
}

std::string Wrap(std::string_view text, int width) {
  char* room = WrapRoom(text.size());
  return std::string(room, static_cast<size_t>(WrapInto(text, width, room) - room));
}

std::string Commentify(std::string_view text) {
  std::string out;
  // Wrapped lines are long: their "// " adds a few bytes in every 70 or so.
  out.reserve(text.size() + text.size() / 16 + 4);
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
