#include "private/gofmt/split.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace smelter::gofmt {
namespace {

bool StartsWithWord(std::string_view s, size_t at, std::string_view word) {
  size_t end = at + word.size();
  if (end >= s.size() || s.substr(at, word.size()) != word) return false;
  return s[end] == ' ' || s[end] == '\t' || s[end] == '(';
}

bool StartsDeclaration(std::string_view s, size_t at) {
  if (at >= s.size()) return false;
  switch (s[at]) {  // most lines start with a tab, a brace or a name
    case 'f': return StartsWithWord(s, at, "func");
    case 't': return StartsWithWord(s, at, "type");
    case 'v': return StartsWithWord(s, at, "var");
    case 'c': return StartsWithWord(s, at, "const");
    default: return false;
  }
}

// What a byte is to the cut search: a blank leaves its line as it was,
// any other plain byte makes it non-blank, and the rest (line breaks, the
// bytes that may start a comment or a literal, brackets) need a closer look.
enum ByteClass : uint8_t { kNonBlank = 0, kBlank = 1, kSpecial = 2 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : std::string_view(" \t\r")) t[c] = kBlank;
  for (unsigned char c : std::string_view("\n/\"'`()[]{}")) t[c] = kSpecial;
  return t;
}();

}  // namespace

std::vector<size_t> DeclarationCuts(std::string_view s) {
  std::vector<size_t> cuts;
  int depth = 0;
  bool seenDecl = false;
  bool lineBlank = true;       // the current line holds only white space so far
  bool previousBlank = false;  // the line before the current one was blank
  size_t i = 0;
  const size_t n = s.size();
  auto atLineStart = [&](size_t at) {
    if (depth != 0) return;
    if (StartsDeclaration(s, at)) {
      if (seenDecl && previousBlank) cuts.push_back(at);
      seenDecl = true;
    } else if (seenDecl && previousBlank && s[at] == '/' && at + 1 < s.size() && s[at + 1] == '/') {
      cuts.push_back(at);
    }
  };
  atLineStart(0);
  while (i < n) {
    // The plain bytes up to the next one that needs a closer look.
    uint8_t kind;
    while ((kind = kByteClasses[static_cast<unsigned char>(s[i])]) != kSpecial) {
      lineBlank = lineBlank && kind == kBlank;
      if (++i == n) return cuts;
    }
    char c = s[i];
    switch (c) {
      case '\n':
        previousBlank = lineBlank;
        lineBlank = true;
        ++i;
        if (i < n) atLineStart(i);
        continue;
      case '/':
        if (i + 1 < n && s[i + 1] == '/') {  // to the end of the line
          lineBlank = false;
          i = std::min(s.find('\n', i), n);
          continue;
        }
        if (i + 1 < n && s[i + 1] == '*') {
          lineBlank = false;
          size_t end = s.find("*/", i + 2);
          if (end == std::string_view::npos) return {};
          // A comment that spans lines leaves the line structure unknown:
          // no cut right after it.
          if (s.find('\n', i) < end) previousBlank = false;
          i = end + 2;
          continue;
        }
        break;
      case '"':
      case '\'': {
        lineBlank = false;
        ++i;
        while (i < n && s[i] != c) {
          if (s[i] == '\\')
            ++i;
          else if (s[i] == '\n')
            return {};  // not Go: let the formatter say so
          ++i;
        }
        ++i;
        continue;
      }
      case '`': {
        lineBlank = false;
        size_t end = s.find('`', i + 1);
        if (end == std::string_view::npos) return {};
        if (s.find('\n', i) < end) previousBlank = false;
        i = end + 1;
        continue;
      }
      case '(':
      case '[':
      case '{': ++depth; break;
      case ')':
      case ']':
      case '}': --depth; break;
      default: break;
    }
    lineBlank = false;
    ++i;
  }
  return cuts;
}

std::optional<std::string> FormatInPieces(std::string_view source, size_t minPiece, const Runner& runner,
                                          const FormatOptions& options) {
  if (runner.jobs < 2 || source.size() < 2 * minPiece) return std::nullopt;
  std::vector<size_t> cuts = DeclarationCuts(source);
  // Group the cuts into pieces of at least minPiece bytes.
  std::vector<size_t> starts{0};
  for (size_t c : cuts) {
    if (c - starts.back() >= minPiece && source.size() - c >= minPiece / 2) starts.push_back(c);
  }
  if (starts.size() < 2) return std::nullopt;

  static constexpr std::string_view kClause = "package p\n\n";
  FormatOptions whole = options;
  whole.piece_bytes = 0;
  whole.allow_fragment = true;
  std::vector<FormatResult> results(starts.size());
  auto format = [&](size_t k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] : source.size();
    std::string_view piece = source.substr(starts[k], end - starts[k]);
    if (k == 0) {
      results[k] = Format(piece, whole);
    } else {
      std::string text(kClause);
      text.append(piece);
      results[k] = Format(text, whole);
    }
  };
  if (runner.each) {
    runner.each(starts.size(), format);
  } else {
    for (size_t k = 0; k < starts.size(); ++k) format(k);
  }

  std::string out;
  out.reserve(source.size() + source.size() / 8);
  for (size_t k = 0; k < results.size(); ++k) {
    const FormatResult& r = results[k];
    if (!r.ok) return std::nullopt;
    std::string_view text = r.output;
    if (k > 0) {
      if (text.substr(0, kClause.size()) != kClause) return std::nullopt;
      text.remove_prefix(kClause.size());
      out += '\n';
    }
    out.append(text);
  }
  return out;
}

}  // namespace smelter::gofmt
