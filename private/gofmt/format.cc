#include "private/gofmt/format.h"

#include <string>

#include "private/gofmt/parser.h"
#include "private/gofmt/passes.h"
#include "private/gofmt/printer.h"
#include "private/gofmt/split.h"

namespace smelter::gofmt {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsIdentByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// Sources below this size are formatted on the caller's stack. The parser
// bounds nesting and operator chains, and within those bounds a tree's walk
// fits in a few megabytes: the default stack of a process or a thread, and
// far less than the deep stacks a caller's runner lends. Larger sources may
// come from callers with smaller stacks and move to a deep stack.
// Sanitizer builds, whose frames are many times larger, use the large stack
// for every source.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSmallSource = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kSmallSource = 0;
#else
constexpr size_t kSmallSource = 4 * 1024 * 1024;
#endif
#else
constexpr size_t kSmallSource = 4 * 1024 * 1024;
#endif

constexpr std::string_view kStatementsPrefix = "package p; func _() {";
// What a declaration list follows on its first line; laid out, it is
// "package p" and a line break, the same number of bytes.
constexpr std::string_view kDeclPrefix = "package p;";

}  // namespace

bool StartsWithPackageClause(std::string_view s) {
  if (s.substr(0, 3) == "\xef\xbb\xbf") s.remove_prefix(3);
  size_t i = 0;
  while (i < s.size()) {
    if (IsSpace(s[i])) {
      ++i;
    } else if (s.compare(i, 2, "//") == 0) {
      size_t nl = s.find('\n', i);
      if (nl == std::string_view::npos) return false;
      i = nl + 1;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) return false;
      i = end + 2;
    } else {
      break;
    }
  }
  constexpr std::string_view kPackage = "package";
  if (s.compare(i, kPackage.size(), kPackage) != 0) return false;
  size_t after = i + kPackage.size();
  return after == s.size() || !IsIdentByte(s[after]);
}

FragmentFrame FrameOf(std::string_view s) {
  FragmentFrame f;
  size_t line = 0, code = 0;
  while (code < s.size() && IsSpace(s[code])) {
    if (s[code] == '\n') line = code + 1;
    ++code;
  }
  if (code == s.size()) {
    f.blank = true;
    f.leading = s;
    return f;
  }
  f.leading = s.substr(0, line);
  // Tabs count one level each; spaces count one level only without tabs.
  bool spaces = false;
  for (size_t k = line; k < code; ++k) {
    if (s[k] == '\t') ++f.indent;
    if (s[k] == ' ') spaces = true;
  }
  if (f.indent == 0 && spaces) f.indent = 1;
  size_t end = s.size();
  while (end > 0 && IsSpace(s[end - 1])) --end;
  f.trailing = s.substr(end);
  return f;
}

namespace {

FormatResult FormatTree(std::string_view source, const FormatOptions& format);

// The laid-out body without the blank space around it, put between the
// fragment's own leading and trailing space with its first line at the
// fragment's indentation; a body of separators alone leaves the source as it
// was.
FormatResult Reframe(const FragmentFrame& frame, std::string_view body, std::string_view source) {
  size_t first = body.find_first_not_of(" \t\n\r");
  body.remove_prefix(first == std::string_view::npos ? body.size() : first);
  size_t last = body.find_last_not_of(" \t\n\r");
  body = body.substr(0, last == std::string_view::npos ? 0 : last + 1);
  if (body.empty()) return {true, std::string(source), {}};
  std::string out;
  out.reserve(frame.leading.size() + frame.indent + body.size() + frame.trailing.size());
  out.append(frame.leading).append(static_cast<size_t>(frame.indent), '\t');
  out.append(body).append(frame.trailing);
  return {true, std::move(out), {}};
}

// The passes the options ask for, on a parsed tree.
void ApplyPasses(File* file, const FormatOptions& format) {
  if (format.rewrite != nullptr) Rewrite(file, *format.rewrite);
  if (format.simplify) Simplify(file);
}

FormatResult FormatOnThisStack(std::string_view source, const FormatOptions& format) {
  try {
    FormatResult r = FormatTree(source, format);
    // The printed text keeps to the limit; aligned, it may still grow.
    if (r.ok && r.output.size() > format.max_bytes) return {false, {}, std::string(kSourceTooLarge)};
    return r;
  } catch (const OutputTooLarge&) {
    return {false, {}, std::string(kSourceTooLarge)};
  }
}

FormatResult FormatTree(std::string_view source, const FormatOptions& format) {
  PrintOptions options;
  options.max_bytes = format.max_bytes;
  options.canonical_doc_comments = format.canonical_doc_comments;
  // The trees below are dropped before the texts they are parsed from, so
  // they view those texts rather than copies.
  if (!format.allow_fragment || StartsWithPackageClause(source)) {
    ParseResult parsed = ParseFile(source, SourceUse::kBorrow, format.all_errors);
    if (!parsed.Ok()) return {false, {}, parsed.error, std::move(parsed.errors)};
    ApplyPasses(parsed.file.get(), format);
    if (format.tree_observer) format.tree_observer(*parsed.file, source);
    return {true, LayoutFile(*parsed.file, options), {}};
  }
  // A byte order mark may start a file, not a fragment.
  if (source.substr(0, 3) == "\xef\xbb\xbf") return {false, {}, "1:11: illegal byte order mark"};  // after "package p;"
  FragmentFrame frame = FrameOf(source);
  if (frame.blank) return {true, std::string(source), {}};
  options.sort_imports = false;
  options.indent = frame.indent;
  {
    // Declarations are laid out as the file they make after "package p;" on
    // their first line: a comment on that line trails the package clause,
    // and the clause's line takes part in the first line's alignment. The
    // clause and its line break are then cut off again.
    std::string wrapped;
    wrapped.reserve(kDeclPrefix.size() + source.size());
    wrapped.append(kDeclPrefix).append(source);
    ParseResult file = ParseFile(wrapped, SourceUse::kBorrow);
    if (file.Ok()) {
      // A build constraint in a fragment stays where it is: moved above the
      // clause, it would be cut off with it.
      ApplyPasses(file.file.get(), format);
      PrintOptions wrapped_options = options;
      wrapped_options.statement_list = true;
      std::string code = LayoutFile(*file.file, wrapped_options);
      std::string_view body = code;
      const size_t cut = static_cast<size_t>(frame.indent) + kDeclPrefix.size();
      body.remove_prefix(cut < body.size() ? cut : body.size());
      return Reframe(frame, body, source);
    }
  }
  {
    // What is not a file for a reason other than a missing package clause
    // (an error in its first token) fails as the file it is. Asked only
    // now: what parses after "package p;" has a first token without error.
    ParseResult file = ParseFile(source, SourceUse::kBorrow, format.all_errors);
    if (!file.Ok() && file.error.find("expected 'package'") == std::string::npos) {
      return {false, {}, file.error, std::move(file.errors)};
    }
  }
  ParseResult parsed = ParseDeclList(source, format.all_errors);
  if (!parsed.Ok() && parsed.error.find("expected declaration") != std::string::npos) {
    // Not declarations: a list of statements, read as the body of a function
    // (the positions of errors are those in that function, as the
    // reference reports them).
    std::string wrapped;
    wrapped.reserve(source.size() + 32);
    wrapped.append(kStatementsPrefix).append(source).append("\n\n}");
    parsed = ParseFile(wrapped, SourceUse::kCopy, format.all_errors);
    options.statement_list = true;
    --options.indent;  // the body's own level makes up for it
  }
  if (!parsed.Ok()) return {false, {}, parsed.error, std::move(parsed.errors)};
  ApplyPasses(parsed.file.get(), format);
  std::string code = LayoutFile(*parsed.file, options);
  if (options.statement_list) {
    // The statements are what lies between the first brace (the wrapper's)
    // and the last one, without the space around (a statement list may end
    // the wrapper early and go on with declarations, which stay); the first
    // line takes the fragment's indentation.
    std::string_view inner = code;
    size_t open = inner.find('{'), close = inner.rfind('}');
    inner = open < close ? inner.substr(open + 1, close - open - 1) : std::string_view();
    return Reframe(frame, inner, source);
  }
  // The code goes between the fragment's own leading and trailing space.
  std::string_view body = code;
  size_t first = body.find_first_not_of("\n");
  body.remove_prefix(first == std::string_view::npos ? body.size() : first);
  size_t last = body.find_last_not_of(" \t\n\r");
  body = body.substr(0, last == std::string_view::npos ? 0 : last + 1);
  std::string out;
  out.reserve(frame.leading.size() + body.size() + frame.trailing.size());
  out.append(frame.leading).append(body).append(frame.trailing);
  return {true, std::move(out), {}};
}

}  // namespace

namespace {

// Whether the simplifications give the same result piece by piece as on the
// whole file: they do unless a slice may end in a call of len (whether its
// operand is declared at the top of the file is then asked, which a piece
// alone cannot tell), or a declaration group may be empty (removing it
// changes the blank lines around it). A comment might hide either, so a
// block comment also keeps the file whole.
bool SimplifiesAlike(std::string_view s) {
  if (s.find("/*") != std::string_view::npos) return false;
  for (size_t i = s.find("len"); i != std::string_view::npos; i = s.find("len", i + 1)) {
    size_t j = i;
    bool crossed_line = false;
    while (j > 0 && IsSpace(s[j - 1])) crossed_line |= s[--j] == '\n';
    if (j > 0 && s[j - 1] == ':') return false;
    // A line comment may stand between the colon and len.
    if (crossed_line) {
      size_t line = s.rfind('\n', j == 0 ? 0 : j - 1);
      std::string_view before =
          s.substr(line == std::string_view::npos ? 0 : line, j - (line == std::string_view::npos ? 0 : line));
      if (before.find("//") != std::string_view::npos) return false;
    }
  }
  for (size_t i = s.find('('); i != std::string_view::npos; i = s.find('(', i + 1)) {
    size_t j = i + 1;
    while (j < s.size() && IsSpace(s[j])) ++j;
    if (j == s.size() || s[j] != ')') continue;
    size_t k = i;
    while (k > 0 && IsSpace(s[k - 1])) --k;
    size_t w = k;
    while (w > 0 && IsIdentByte(s[w - 1])) --w;
    std::string_view word = s.substr(w, k - w);
    if (word == "const" || word == "var" || word == "type" || word == "import") return false;
  }
  return true;
}

}  // namespace

FormatResult Format(std::string_view source, const FormatOptions& options) {
  if (source.size() > options.max_bytes) return {false, {}, std::string(kSourceTooLarge)};
  // A rewrite looks across the whole file, so such a file is formatted
  // whole; so is one the simplifications might treat differently in pieces
  // (asked last: it scans the file).
  if (options.piece_bytes > 0 && source.size() >= 2 * options.piece_bytes && options.rewrite == nullptr &&
      !(options.simplify && !SimplifiesAlike(source))) {
    if (std::optional<std::string> out = FormatInPieces(source, options.piece_bytes, options.runner, options)) {
      // Each piece keeps to the limit; so does their sum.
      if (out->size() > options.max_bytes) return {false, {}, std::string(kSourceTooLarge)};
      return {true, std::move(*out), {}};
    }
  }
  // Printing walks the tree recursively, and some trees are as deep as their
  // source is long (a chain of operators): all but small sources are
  // formatted on a deep stack when the caller lends one.
  if (source.size() < kSmallSource || !options.runner.deep) return FormatOnThisStack(source, options);
  FormatResult result;
  options.runner.deep([&] { result = FormatOnThisStack(source, options); });
  return result;
}

}  // namespace smelter::gofmt
