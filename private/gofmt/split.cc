#include "private/gofmt/split.h"

namespace smelter::gofmt {
namespace {

bool StartsWithWord(std::string_view s, size_t at, std::string_view word) {
  if (s.compare(at, word.size(), word) != 0) return false;
  size_t end = at + word.size();
  return end < s.size() && (s[end] == ' ' || s[end] == '\t' || s[end] == '(');
}

bool StartsDeclaration(std::string_view s, size_t at) {
  return StartsWithWord(s, at, "func") || StartsWithWord(s, at, "type") || StartsWithWord(s, at, "var") ||
         StartsWithWord(s, at, "const");
}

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
    } else if (seenDecl && previousBlank && s.compare(at, 2, "//") == 0) {
      cuts.push_back(at);
    }
  };
  atLineStart(0);
  while (i < n) {
    char c = s[i];
    switch (c) {
      case '\n':
        previousBlank = lineBlank;
        lineBlank = true;
        ++i;
        if (i < n) atLineStart(i);
        continue;
      case ' ':
      case '\t':
      case '\r': ++i; continue;
      case '/':
        if (i + 1 < n && s[i + 1] == '/') {  // to the end of the line
          lineBlank = false;
          while (i < n && s[i] != '\n') ++i;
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
