// Character helpers shared by the scanner's files. Not for other users.
#pragma once

#include <string>
#include <string_view>

namespace smelter::gofmt::scan {

constexpr char32_t kEOFChar = 0xFFFFFFFF;
constexpr char32_t kBOM = 0xFEFF;
constexpr char32_t kRuneError = 0xFFFD;

inline bool IsDecimal(char32_t c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char32_t c) {
  return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline char32_t Lower(char32_t c) { return c | 0x20; }

// s without its carriage returns.
std::string StripCR(std::string_view s);

// The offset of the first byte in s[i, end) that is NUL or not ASCII, or end.
size_t PlainAsciiEnd(std::string_view s, size_t i, size_t end);

}  // namespace smelter::gofmt::scan
