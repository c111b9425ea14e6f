#include "private/gofmt/scanner_chars.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "private/gofmt/scanner.h"
#include "private/util/unicode_class.h"

namespace smelter::gofmt {
namespace scan {

std::string StripCR(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c != '\r') out.push_back(c);
  }
  return out;
}

size_t PlainAsciiEnd(std::string_view s, size_t i, size_t end) {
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

}  // namespace scan

std::string DescribeRune(char32_t c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  std::string out = buf;
  if (util::IsGoPrint(static_cast<int32_t>(c))) {
    out += " '";
    util::AppendRune(out, static_cast<int32_t>(c));
    out += "'";
  }
  return out;
}

}  // namespace smelter::gofmt
