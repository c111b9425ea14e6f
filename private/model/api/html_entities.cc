#include "private/model/api/html_entities.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "private/util/unicode_class.h"

namespace smelter::api {
namespace {

struct NamedReference {
  std::string_view name;   // with its semicolon when it needs one
  std::string_view value;  // UTF-8
};

constexpr NamedReference kNamed[] = {
#include "private/model/api/html_entities.inc"
};

constexpr size_t kLongestName = [] {
  size_t n = 0;
  for (const auto& e : kNamed) n = std::max(n, e.name.size());
  return n;
}();

const NamedReference* FindName(std::string_view name) {
  // The order of string_view's comparison, byte by byte in place: names
  // are short.
  auto before = [](const NamedReference& e, std::string_view n) {
    const size_t common = std::min(e.name.size(), n.size());
    for (size_t i = 0; i < common; ++i) {
      if (e.name[i] != n[i]) return static_cast<unsigned char>(e.name[i]) < static_cast<unsigned char>(n[i]);
    }
    return e.name.size() < n.size();
  };
  auto it = std::lower_bound(std::begin(kNamed), std::end(kNamed), name, before);
  if (it != std::end(kNamed) && it->name == name) return it;
  return nullptr;
}

// Characters for the numeric references 0x80-0x9F; zero where the byte has
// none in windows-1252, so the code point itself is kept.
constexpr char32_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// The numeric reference at s[0] == '#'. Returns the bytes consumed after the
// ampersand, 0 when no digits follow.
size_t DecodeNumeric(std::string_view s, std::string& out) {
  size_t i = 1;
  bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
  if (hex) ++i;
  size_t start = i;
  // Saturates above the last code point: any larger value is out of range alike.
  uint32_t v = 0;
  while (i < s.size() && (hex ? IsHexDigit(s[i]) : IsDigit(s[i]))) {
    uint32_t d = hex ? static_cast<uint32_t>(HexValue(s[i])) : static_cast<uint32_t>(s[i] - '0');
    v = std::min<uint32_t>(v * (hex ? 16 : 10) + d, 0x110000);
    ++i;
  }
  if (i == start) return 0;
  if (i < s.size() && s[i] == ';') ++i;
  char32_t r = v;
  if (v >= 0x80 && v <= 0x9F) {
    if (kWindows1252[v - 0x80] != 0) r = kWindows1252[v - 0x80];
  } else if (v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
    r = 0xFFFD;
  }
  util::AppendRune(out, static_cast<int32_t>(r));
  return i;
}

bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The named reference starting at s[0]: the longest name of the table that
// the text begins with. Returns the bytes consumed, 0 when none matches.
// Every name is letters and digits, some with a closing semicolon, so only
// the prefixes of that run (and its semicolon) are looked up.
size_t DecodeNamed(std::string_view s, std::string& out) {
  size_t run = 0;
  while (run < s.size() && run < kLongestName && IsAlnum(s[run])) ++run;
  if (run < s.size() && s[run] == ';') ++run;
  size_t n = std::min(run, kLongestName);
  for (; n >= 2; --n) {
    if (const NamedReference* e = FindName(s.substr(0, n))) {
      out.append(e->value);
      return n;
    }
  }
  return 0;
}

}  // namespace

std::string UnescapeHTML(std::string_view text) {
  std::string out;
  AppendUnescapedHTML(text, out);
  return out;
}

void AppendUnescapedHTML(std::string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    std::string_view rest = text.substr(amp + 1);
    size_t used = 0;
    if (!rest.empty() && rest[0] == '#') {
      used = DecodeNumeric(rest, out);
    } else {
      used = DecodeNamed(rest, out);
    }
    if (used == 0) {
      out.push_back('&');
      i = amp + 1;
    } else {
      i = amp + 1 + used;
    }
  }
}

}  // namespace smelter::api
