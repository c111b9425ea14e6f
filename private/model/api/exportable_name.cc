// Exportable names and enumeration constant names.
#include <re2/re2.h>

#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {
namespace {

// The patterns work on bytes: every byte outside ASCII is a character other
// than a letter or digit, so a multi-byte character, and equally a byte that
// is not valid UTF-8, is removed whole.
// Each thread compiles its own copy: threads that share a pattern contend for
// its match cache.
RE2::Options ByteOptions() {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingLatin1);
  return o;
}

// Characters that cannot take part in a constant name (the five delimiters
// stay, they mark word breaks).
const RE2& enumStrip() {
  static thread_local const RE2 re(R"([^a-zA-Z0-9_:\./-])", ByteOptions());
  return re;
}
// A lower-case letter followed by an upper-case one: a word break.
const RE2& enumCamelCase() {
  static thread_local const RE2 re("([a-z])([A-Z])", ByteOptions());
  return re;
}
const RE2& enumDelims() {
  static thread_local const RE2 re(R"([-_:\./]+)", ByteOptions());
  return re;
}

char UpperASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string API::ExportableName(std::string_view name) {
  std::string out(name);
  if (!out.empty()) out[0] = UpperASCII(out[0]);
  return out;
}

std::string Shape::EnumName(size_t n) const {
  std::string v = n < Enum.size() ? Enum[n] : std::string();
  RE2::GlobalReplace(&v, enumStrip(), "");
  RE2::GlobalReplace(&v, enumCamelCase(), "\\1-\\2");

  std::string out;
  auto addPiece = [&](std::string_view piece) {
    for (size_t i = 0; i < piece.size(); ++i) {
      out += i == 0 ? UpperASCII(piece[i]) : LowerASCII(piece[i]);
    }
  };
  re2::StringPiece text(v);
  size_t start = 0;
  re2::StringPiece m;
  while (start <= v.size() && enumDelims().Match(text, start, v.size(), RE2::UNANCHORED, &m, 1)) {
    size_t at = static_cast<size_t>(m.data() - v.data());
    addPiece(std::string_view(v).substr(start, at - start));
    start = at + m.size();
  }
  addPiece(std::string_view(v).substr(start));
  // A value without letters or digits has no name of its own: empty suffix.
  if (!out.empty()) out[0] = UpperASCII(out[0]);
  return out;
}

}  // namespace smelter::api
