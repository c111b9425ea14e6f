// Character classes from the generated tables, and UTF-8.
#include "private/util/unicode_class.h"

#include <algorithm>
#include <iterator>

namespace smelter::util {
namespace {

struct UnicodeRange {
  int32_t lo;
  int32_t hi;
};

#include "private/util/unicode_tables.inc"

// Needs the table sorted by lo, with ranges that do not overlap and hi inclusive. upper_bound
// finds the first range that starts above r, so the one before it is the only range that can hold
// r; if there is none, r lies below the whole table.
template <size_t N>
bool InRanges(const UnicodeRange (&table)[N], int32_t r) {
  const UnicodeRange* end = table + N;
  const UnicodeRange* it = std::upper_bound(table, end, r, [](int32_t v, const UnicodeRange& g) { return v < g.lo; });
  return it != table && r <= std::prev(it)->hi;
}

}  // namespace

bool IsGoPrint(int32_t r) {
  // ASCII is settled without the table. The -1 that DecodeRune returns for an invalid byte also
  // takes this branch and yields false, as it does in the three checks below.
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  return InRanges(kPrintRanges, r);
}
bool IsGoLetter(int32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  return InRanges(kLetterRanges, r);
}
bool IsGoDigit(int32_t r) {
  if (r < 0x80) return r >= '0' && r <= '9';
  return InRanges(kDigitRanges, r);
}
bool IsGoUpper(int32_t r) {
  if (r < 0x80) return r >= 'A' && r <= 'Z';
  return InRanges(kUpperRanges, r);
}

bool IsGoSpace(int32_t r) {
  switch (r) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xa0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202f:
    case 0x205f:
    case 0x3000: return true;
    default: return r >= 0x2000 && r <= 0x200a;
  }
}

std::string_view TrimGoSpaceLeft(std::string_view s) {
  while (!s.empty()) {
    size_t len = 0;
    // An invalid byte decodes to -1, which is no space, so trimming stops there and keeps it.
    if (!IsGoSpace(DecodeRune(s, 0, &len))) break;
    s.remove_prefix(len);
  }
  return s;
}

std::string_view TrimGoSpaceRight(std::string_view s) {
  while (!s.empty()) {
    // The start of the last character: up to three continuation bytes back.
    size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xc0) == 0x80) --start;
    size_t len = 0;
    const int32_t r = DecodeRune(s, start, &len);
    // The character must end exactly where s ends. For a blank followed by a stray 0x80, start
    // steps back to 0 but len is 1, not 2, so nothing is trimmed.
    if (start + len != s.size() || !IsGoSpace(r)) break;
    s.remove_suffix(len);
  }
  return s;
}

int32_t DecodeRune(std::string_view s, size_t i, size_t* len) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  *len = 1;
  if (c < 0x80) return c;
  int need;
  int32_t r;
  int32_t min;
  // 0xC0 and 0xC1 could only begin overlong forms, and a lead byte above 0xF4 would pass U+10FFFF;
  // they fall through to -1, as does a lone continuation byte.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1, r = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2, r = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3, r = c & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    // The failure returns leave *len at 1, so a caller can step over the bad byte and try the next
    // one.
    if (i + k >= s.size()) return -1;
    unsigned char cc = b(i + k);
    if ((cc & 0xC0) != 0x80) return -1;
    // Each continuation byte adds six bits: for C3 A9, r starts as 3 and becomes 0xC0 | 0x29 =
    // 0xE9.
    r = (r << 6) | (cc & 0x3F);
  }
  // min rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes require.
  if (r < min || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return -1;
  *len = static_cast<size_t>(need) + 1;
  return r;
}

void AppendRune(std::string& out, int32_t r) {
  // Done before the cast, so u fits the 21 bits of the four-byte form.
  if (r < 0 || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = 0xFFFD;
  const auto u = static_cast<uint32_t>(r);
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (u >> 6)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else if (u < 0x10000) {
    // For U+20AC the three bytes are E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (u >> 12)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (u >> 18)));
    out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

}  // namespace smelter::util
