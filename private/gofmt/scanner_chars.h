// Character helpers shared by the scanner's files. Not for other users.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace smelter::gofmt::scan {

constexpr char32_t kEOFChar = 0xFFFFFFFF;
constexpr char32_t kBOM = 0xFEFF;
constexpr char32_t kRuneError = 0xFFFD;

inline bool IsDecimal(char32_t c) { return c >= '0' && c <= '9'; }
inline bool IsHex(char32_t c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline char32_t Lower(char32_t c) { return c | 0x20; }

// s without its carriage returns.
std::string StripCR(std::string_view s);

// The offset of the first byte in s[i, end) that is NUL or not ASCII, or end.
inline size_t PlainAsciiEnd(std::string_view s, size_t i, size_t end) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  while (i + 8 <= end) {
    uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (((w | ((w - kOnes) & ~w)) & kHigh) != 0) break;  // a non-ASCII or NUL byte
    i += 8;
  }
  while (i < end && static_cast<unsigned char>(s[i]) - 1u < 0x7Fu) ++i;
  return i;
}

}  // namespace smelter::gofmt::scan
