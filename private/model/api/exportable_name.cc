// Exportable names and enumeration constant names.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {
namespace {

bool IsLowerASCII(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpperASCII(char c) { return c >= 'A' && c <= 'Z'; }
// The delimiters of the words of a constant name.
bool IsDelimiter(char c) { return c == '-' || c == '_' || c == ':' || c == '.' || c == '/'; }
// A letter or digit of a constant name.
bool IsNameCharacter(char c) { return IsLowerASCII(c) || IsUpperASCII(c) || (c >= '0' && c <= '9'); }

char UpperASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string API::ExportableName(std::string_view name) {
  std::string out(name);
  if (!out.empty()) out[0] = UpperASCII(out[0]);
  return out;
}

std::string Shape::EnumName(size_t n) const {
  // The value with every character that cannot take part in a name removed,
  // cut into words at the delimiters and where a lower-case letter is
  // followed by an upper-case one; each word capitalised, the rest of it in
  // lower case. Bytes outside ASCII are removed whole.
  const std::string_view v = n < Enum.size() ? std::string_view(Enum[n]) : std::string_view();
  std::string out;
  bool wordStart = true;
  char previous = '\0';  // the last character kept
  for (char c : v) {
    if (IsDelimiter(c)) {
      wordStart = true;
    } else if (IsNameCharacter(c)) {
      if (IsLowerASCII(previous) && IsUpperASCII(c)) wordStart = true;
      out += wordStart ? UpperASCII(c) : LowerASCII(c);
      wordStart = false;
    } else {
      continue;
    }
    previous = c;
  }
  return out;
}

}  // namespace smelter::api
