/*
 * Builds texts the scanner cannot slice from the source: tokens without their carriage returns,
 * and readable names of characters for error messages.
 */
#include "private/gofmt/scanner_chars.h"

#include <cstdio>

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

}  // namespace scan

std::string DescribeRune(char32_t c) {
  char buf[32];
  // Pads to at least four hex digits, so '@' gives U+0040.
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
