/*
 * Spells strings and floating-point numbers the way Go does and checks names against Go's
 * identifier rules. GoQuote and MessageText share AppendEscaped, which walks the input rune by
 * rune and appends to the caller's string; only GoQuote adds surrounding quotes and escapes quotes
 * and backslashes inside.
 */
#include "private/util/goquote.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "private/util/unicode_class.h"

namespace smelter::util {
namespace {

// Highest digit first, padded with zeros; bits above the requested digits are dropped. With v = 10
// and two digits it appends "0a".
void AppendHex(std::string& out, unsigned v, int digits) {
  static const char* hex = "0123456789abcdef";
  for (int k = digits - 1; k >= 0; --k) out.push_back(hex[(v >> (4 * k)) & 0xF]);
}

// The escapes of GoQuote, without the quotes around; with `marks` the double
// quote and the backslash are escaped too.
void AppendEscaped(std::string& out, std::string_view s, bool marks) {
  size_t i = 0;
  while (i < s.size()) {
    size_t len;
    int32_t r = DecodeRune(s, i, &len);
    if (r < 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(s[i]), 2);
      // Only one byte is consumed, so decoding starts afresh at the next one and valid text after
      // a bad byte is kept.
      i += 1;
      continue;
    }
    if (r == '"' || r == '\\') {
      if (marks) out.push_back('\\');
      out.push_back(static_cast<char>(r));
    } else if (r < 0x80 && r >= 0x20 && r != 0x7F) {
      out.push_back(static_cast<char>(r));
    } else if (r >= 0x80 && IsGoPrint(r)) {
      out.append(s.substr(i, len));
    } else {
      switch (r) {
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
          if (r < 0x20 || r == 0x7F) {
            out += "\\x";
            AppendHex(out, static_cast<unsigned>(r), 2);
          } else if (r < 0x10000) {
            out += "\\u";
            AppendHex(out, static_cast<unsigned>(r), 4);
          } else {
            out += "\\U";
            AppendHex(out, static_cast<unsigned>(r), 8);
          }
      }
    }
    i += len;
  }
}

}  // namespace

std::string GoQuote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  AppendEscaped(out, s, true);
  out.push_back('"');
  return out;
}

std::string MessageText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  AppendEscaped(out, s, false);
  return out;
}

// Keywords are refused before any decoding; "_" and predeclared names such as "int" pass. A digit
// counts only after the first rune: "x1" passes, "1x" does not.
bool IsGoIdentifier(std::string_view s) {
  static constexpr std::string_view kKeywords[] = {
      "break", "case",   "chan",   "const",  "continue", "default", "defer",     "else", "fallthrough",
      "for",   "func",   "go",     "goto",   "if",       "import",  "interface", "map",  "package",
      "range", "return", "select", "struct", "switch",   "type",    "var"};
  if (s.empty()) return false;
  for (std::string_view k : kKeywords) {
    if (s == k) return false;
  }
  size_t i = 0;
  bool first = true;
  while (i < s.size()) {
    size_t len;
    int32_t r = DecodeRune(s, i, &len);
    if (r < 0) return false;
    bool ok = r == '_' || IsGoLetter(r) || (!first && IsGoDigit(r));
    if (!ok) return false;
    first = false;
    i += len;
  }
  return true;
}

std::string GoFormatFloat(double v) {
  // The code below needs digits and an exponent, which NaN and the infinities do not have.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // Shortest round-trip digits in scientific form: d.ddde[+-]x.
  char buf[64];
  // The longest double in this form takes 24 characters, so the buffer always suffices and the
  // error code is not looked at.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  size_t e = sci.find('e');
  std::string mant = sci.substr(0, e);
  int exp = std::atoi(sci.c_str() + e + 1);
  bool neg = !mant.empty() && mant[0] == '-';
  // With the sign set aside, digits[0] is a real digit; negative zero comes out as "-0".
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char c : mant) {
    if (c != '.') digits.push_back(c);
  }
  std::string out = neg ? "-" : "";
  // 1500000 has exponent 6 and gives "1.5e+06"; 0.00025 has exponent -4 and stays in plain form.
  if (exp < -4 || exp >= 6) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back('.');
      out.append(digits, 1, std::string::npos);
    }
    out.push_back('e');
    out.push_back(exp < 0 ? '-' : '+');
    int a = exp < 0 ? -exp : exp;
    // The exponent has at least two digits: 6 is written "06", 100 as it is.
    if (a < 10) out.push_back('0');
    out += std::to_string(a);
    return out;
  }
  if (exp < 0) {
    out += "0.";
    // For 0.00025 the digits are "25" and exp is -4, so three zeros follow the point.
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
    return out;
  }
  // 1234.5 has digits "12345" and exp 3, so four go before the point; 1200 has only "12" and is
  // padded with two zeros.
  size_t intLen = static_cast<size_t>(exp) + 1;
  if (digits.size() <= intLen) {
    out += digits;
    out.append(intLen - digits.size(), '0');
  } else {
    out.append(digits, 0, intLen);
    out.push_back('.');
    out.append(digits, intLen, std::string::npos);
  }
  return out;
}

}  // namespace smelter::util
