// Several bytes of a text at a time: tests on a 64-bit word, and where SSE2
// is there on sixteen bytes, that tell whether a run of bytes needs a closer
// look, and searches for bytes that come every few bytes; for the scanners
// that copy long texts through mostly unchanged.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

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

#if defined(__SSE2__)
// The sixteen bytes at p.
inline __m128i Load16(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// A bit for each of the sixteen bytes of v that equals c, in text order.
inline unsigned Bytes16Equal(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

// Whether some byte of v is below 0x20 (a control byte).
inline bool Any16Control(__m128i v) {
  const __m128i low = _mm_set1_epi8(0x1F);
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v)) != 0;
}

// A bit for each of the sixteen bytes of v that is below 0x20 or from 0x80
// on (a control byte, or a byte of a multi-byte character), in text order.
inline unsigned Bytes16NotPrintableASCII(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20))));
}

// Whether every byte of v is from 0x20 to 0x7F.
inline bool All16PrintableASCII(__m128i v) { return Bytes16NotPrintableASCII(v) == 0; }
#endif

// The first byte c of t at or after `from`, or npos. Made for bytes that come
// every few bytes (the tags of a documentation text): sixteen bytes a step
// without a call where SSE2 is there.
inline size_t FindByte(std::string_view t, size_t from, char c) {
#if defined(__SSE2__)
  const char* const p = t.data();
  const size_t n = t.size();
  size_t i = from;
  for (; i + 16 <= n; i += 16) {
    const unsigned found = Bytes16Equal(Load16(p + i), c);
    if (found != 0) return i + static_cast<size_t>(std::countr_zero(found));
  }
  for (; i < n; ++i) {
    if (p[i] == c) return i;
  }
  return std::string_view::npos;
#else
  return t.find(c, from);
#endif
}

// The first byte of t at or after `from` that is a or b, or npos.
inline size_t FindEitherByte(std::string_view t, size_t from, char a, char b) {
  const char* const p = t.data();
  const size_t n = t.size();
  size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i v = Load16(p + i);
    const unsigned found = Bytes16Equal(v, a) | Bytes16Equal(v, b);
    if (found != 0) return i + static_cast<size_t>(std::countr_zero(found));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == a || p[i] == b) return i;
  }
  return std::string_view::npos;
}

}  // namespace smelter::util
