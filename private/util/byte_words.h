// Eight bytes of a text at a time: tests on a 64-bit word that tell whether
// a run of bytes needs a closer look, for the scanners that copy long texts
// through mostly unchanged.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace smelter::util {

// Whether the word tests below read bytes in text order from the low end.
inline constexpr bool kByteWordsInTextOrder = std::endian::native == std::endian::little;

inline constexpr uint64_t kEveryByte01 = 0x0101010101010101ULL;
inline constexpr uint64_t kEveryByte80 = 0x8080808080808080ULL;

// The eight bytes at p.
inline uint64_t LoadWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether some byte of w is below n (n at most 0x80).
constexpr bool AnyByteBelow(uint64_t w, uint8_t n) { return ((w - kEveryByte01 * n) & ~w & kEveryByte80) != 0; }

// Whether every byte of w is from 0x20 to 0x7F: ASCII, not a control byte
// but possibly DEL.
constexpr bool AllPrintableASCII(uint64_t w) { return (((w - kEveryByte01 * 0x20) | w) & kEveryByte80) == 0; }

// The high bit of every byte of w that equals c, and no other bit.
constexpr uint64_t BytesEqual(uint64_t w, uint8_t c) {
  const uint64_t x = w ^ (kEveryByte01 * c);
  const uint64_t low7 = ~kEveryByte80;
  return ~(((x & low7) + low7) | x | low7);
}

}  // namespace smelter::util
