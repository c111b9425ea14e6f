/*
 * Decodes and encodes UTF-8, strips carriage returns and words a character for error messages. The
 * functions keep no state between calls, so their order does not matter. Decoding reports failure
 * through *ok and still sets a width of 1, which lets a caller step on by *width in either case.
 */
#include "private/util/gofmt/scanner_chars.h"

#include <cstdio>

#include "private/util/gofmt/scanner.h"

namespace smelter::gofmt {
namespace scan {

// Needs i < s.size(), as the first byte is read before any check. A U+FFFD properly encoded in the
// text returns the same value as a failure, so *ok is what tells them apart.
char32_t DecodeUtf8(std::string_view s, size_t i, int* width, bool* ok) {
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
  if (c0 >= 0xC2 && c0 <= 0xDF && left >= 2 && cont(i + 1)) {
    *ok = true;
    *width = 2;
    return ((c0 & 0x1F) << 6) | (b(i + 1) & 0x3F);
  }
  if (c0 >= 0xE0 && c0 <= 0xEF && left >= 3 && cont(i + 1) && cont(i + 2)) {
    char32_t r = ((c0 & 0x0F) << 12) | ((b(i + 1) & 0x3F) << 6) | (b(i + 2) & 0x3F);
    if (r < 0x800 || (r >= 0xD800 && r <= 0xDFFF)) return kRuneError;
    *ok = true;
    *width = 3;
    return r;
  }
  if (c0 >= 0xF0 && c0 <= 0xF4 && left >= 4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    char32_t r = ((c0 & 0x07) << 18) | ((b(i + 1) & 0x3F) << 12) | ((b(i + 2) & 0x3F) << 6) |
                 (b(i + 3) & 0x3F);
    // The lead byte alone is not enough: 0xF0 can start an overlong form and 0xF4 a value past the
    // last code point.
    if (r < 0x10000 || r > 0x10FFFF) return kRuneError;
    *ok = true;
    *width = 4;
    return r;
  }
  return kRuneError;
}

// For 0x20AC the three-byte case writes 0xE2 0x82 0xAC. There is no range check, so the value must
// already be a code point.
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

std::string StripCR(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace scan

namespace {

using scan::AppendUtf8;
using scan::kBOM;

bool IsPrintable(char32_t c) {
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xAD) return false;
  if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || c == kBOM) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c <= 0x10FFFF;
}

}  // namespace

std::string DescribeRune(char32_t c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string out = buf;
  // The character itself is added only if it would show in a message; otherwise the number stands
  // alone.
  if (IsPrintable(c)) {
    out += " '";
    AppendUtf8(&out, c);
    out += "'";
  }
  return out;
}

}  // namespace smelter::gofmt
