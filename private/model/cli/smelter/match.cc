#include "private/model/cli/smelter/match.h"

#include <cstdint>

namespace smelter::cli {
namespace {

constexpr char32_t kBadRune = 0xFFFD;

// Decodes one code point at text[i], advancing i; an invalid or truncated
// sequence counts as one byte.
char32_t nextRune(std::string_view text, size_t& i) {
  auto b0 = static_cast<uint8_t>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len = b0 >= 0xF0 && b0 < 0xF8 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
  if (len == 0 || i + len > text.size()) {
    ++i;
    return kBadRune;
  }
  char32_t r = b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto b = static_cast<uint8_t>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBadRune;
    }
    r = (r << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  if ((len == 3 && r < 0x800) || (len == 4 && (r < 0x10000 || r > 0x10FFFF)) ||
      (r >= 0xD800 && r <= 0xDFFF)) {
    ++i;
    return kBadRune;
  }
  i += len;
  return r;
}

// One character of a class at pattern[i] (escaped or plain), advancing i.
// False when the class is malformed there.
bool classChar(std::string_view pattern, size_t& i, char32_t* out) {
  if (i >= pattern.size()) return false;
  char c = pattern[i];
  if (c == '-' || c == ']') return false;
  if (c == '\\') {
    ++i;
    if (i >= pattern.size()) return false;
  }
  *out = nextRune(pattern, i);
  return true;
}

// Matches a class starting just after its "[" at pattern[i] against the rune
// r (when matched is not null); advances i past the closing "]". False when
// the class is malformed.
bool scanClass(std::string_view pattern, size_t& i, char32_t r, bool* matched) {
  bool negated = false;
  if (i < pattern.size() && pattern[i] == '^') {
    negated = true;
    ++i;
  }
  bool in = false;
  int ranges = 0;
  for (;;) {
    if (i < pattern.size() && pattern[i] == ']' && ranges > 0) {
      ++i;
      break;
    }
    char32_t lo = 0;
    if (!classChar(pattern, i, &lo)) return false;
    char32_t hi = lo;
    if (i < pattern.size() && pattern[i] == '-') {
      ++i;
      if (!classChar(pattern, i, &hi)) return false;
    }
    if (lo <= r && r <= hi) in = true;
    ++ranges;
  }
  if (matched) *matched = in != negated;
  return true;
}

bool valid(std::string_view pattern) {
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      i += 2;
    } else if (c == '[') {
      ++i;
      if (!scanClass(pattern, i, 0, nullptr)) return false;
    } else {
      ++i;
    }
  }
  return true;
}

// Matches one pattern item at pattern[pi] (not "*") against the name at
// name[ni]; advances both on success.
bool matchItem(std::string_view pattern, size_t& pi, std::string_view name, size_t& ni) {
  if (ni >= name.size()) return false;
  char c = pattern[pi];
  if (c == '?') {
    if (name[ni] == '/') return false;
    ++pi;
    nextRune(name, ni);
    return true;
  }
  if (c == '[') {
    size_t n = ni;
    char32_t r = nextRune(name, n);
    bool matched = false;
    ++pi;
    scanClass(pattern, pi, r, &matched);  // the pattern is known to be valid
    if (!matched) return false;
    ni = n;
    return true;
  }
  if (c == '\\') ++pi;
  if (pattern[pi] != name[ni]) return false;
  ++pi;
  ++ni;
  return true;
}

}  // namespace

bool HasMeta(std::string_view text) { return text.find_first_of("*?[\\") != std::string_view::npos; }

MatchResult MatchPattern(std::string_view pattern, std::string_view name) {
  if (!valid(pattern)) return MatchResult::kBadPattern;
  // Greedy walk with one resumption point: the latest "*". An earlier star
  // never needs to grow once a later one is reached, and a star cannot grow
  // over "/", which ends the attempt.
  size_t pi = 0, ni = 0;
  size_t starPi = std::string_view::npos, starNi = 0;
  while (ni < name.size() || pi < pattern.size()) {
    if (pi < pattern.size() && pattern[pi] == '*') {
      starPi = ++pi;
      starNi = ni;
      continue;
    }
    size_t p = pi, n = ni;
    if (pi < pattern.size() && matchItem(pattern, p, name, n)) {
      pi = p;
      ni = n;
      continue;
    }
    if (starPi == std::string_view::npos || starNi >= name.size() || name[starNi] == '/') {
      return MatchResult::kNoMatch;
    }
    ++starNi;
    pi = starPi;
    ni = starNi;
  }
  return MatchResult::kMatch;
}

}  // namespace smelter::cli
