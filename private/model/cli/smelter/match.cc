#include "private/model/cli/smelter/match.h"

#include <cstdint>

#include "private/util/unicode_class.h"

namespace smelter::cli {
namespace {

// Decodes one code point at text[i], advancing i; a byte that starts no valid
// sequence counts as one character, U+FFFD.
char32_t NextRune(std::string_view text, size_t& i) {
  size_t len = 0;
  const int32_t r = util::DecodeRune(text, i, &len);
  i += len;
  return r < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(r);
}

// One character of a class at pattern[i] (escaped or plain), advancing i.
// False when the class is malformed there.
bool ClassChar(std::string_view pattern, size_t& i, char32_t* out) {
  if (i >= pattern.size()) return false;
  char c = pattern[i];
  if (c == '-' || c == ']') return false;
  if (c == '\\') {
    ++i;
    if (i >= pattern.size()) return false;
  }
  *out = NextRune(pattern, i);
  return true;
}

// Matches a class starting just after its "[" at pattern[i] against the rune
// r (when matched is not null); advances i past the closing "]". False when
// the class is malformed.
bool ScanClass(std::string_view pattern, size_t& i, char32_t r, bool* matched) {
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
    if (!ClassChar(pattern, i, &lo)) return false;
    char32_t hi = lo;
    if (i < pattern.size() && pattern[i] == '-') {
      ++i;
      if (!ClassChar(pattern, i, &hi)) return false;
    }
    if (lo <= r && r <= hi) in = true;
    ++ranges;
  }
  if (matched) *matched = in != negated;
  return true;
}

bool Valid(std::string_view pattern) {
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      i += 2;
    } else if (c == '[') {
      ++i;
      if (!ScanClass(pattern, i, 0, nullptr)) return false;
    } else {
      ++i;
    }
  }
  return true;
}

// Matches one pattern item at pattern[pi] (not "*") against the name at
// name[ni]; advances both on success.
bool MatchItem(std::string_view pattern, size_t& pi, std::string_view name, size_t& ni) {
  if (ni >= name.size()) return false;
  char c = pattern[pi];
  if (c == '?') {
    if (name[ni] == '/') return false;
    ++pi;
    NextRune(name, ni);
    return true;
  }
  if (c == '[') {
    size_t n = ni;
    char32_t r = NextRune(name, n);
    bool matched = false;
    ++pi;
    ScanClass(pattern, pi, r, &matched);  // the pattern is known to be valid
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
  if (!Valid(pattern)) return MatchResult::kBadPattern;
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
    if (pi < pattern.size() && MatchItem(pattern, p, name, n)) {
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
