// Doc comment rewriting on arbitrary text: it never crashes, and as the doc
// comment of a declaration (// lines, and a /* */ comment) the file formats
// and its output formats again.
//
// Rewriting settles: the output of a rewriting is almost always canonical
// itself. The exceptions are shared with gofmt (a rewriting sets code blocks
// off by blank lines, which can make the next line a heading; content of code
// blocks alone loses its indentation, as all comment content does; a list
// right after a code block joins it), so what is checked is that repeated
// rewriting reaches a fixed point within a few steps, for the text and for
// the file alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "private/gofmt/doc_comment.h"
#include "private/util/gofmt.h"

namespace {

constexpr int kSteps = 6;

// Each rewriting turns at most one more pair of a long run of backquotes or
// single quotes into a typographic quote (gofmt needs as many passes), so
// such a run adds steps before the text settles.
int StepsFor(std::string_view text) {
  int quotes = 0;
  for (char c : text) quotes += c == '`' || c == '\'';
  return kSteps + quotes;
}

[[noreturn]] void Fail(const char* what, std::string_view in, std::string_view a, std::string_view b) {
  std::fprintf(stderr, "%s\n--- input\n%.*s\n--- before\n%.*s\n--- after\n%.*s\n", what, static_cast<int>(in.size()),
               in.data(), static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  std::abort();
}

void CheckFile(const std::string& src, std::string_view text) {
  const int steps = StepsFor(text);
  static const smelter::gofmt::FormatOptions canonical{.canonical_doc_comments = true,
                                                       .runner = smelter::util::SchedulerRunner()};
  smelter::gofmt::FormatResult r = smelter::gofmt::Format(src, canonical);
  if (!r.ok) return;  // text that is no comment content (a NUL byte ...)
  for (int step = 0; step < steps; ++step) {
    smelter::gofmt::FormatResult next = smelter::gofmt::Format(r.output, canonical);
    if (!next.ok) Fail("the output does not parse", text, r.output, next.error);
    if (next.output == r.output) return;
    r = std::move(next);
  }
  Fail("formatting again keeps changing the output", text, src, r.output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Line ends are "\n" in comment content; a form feed in a comment breaks
  // the line (in gofmt too), which the file check cannot take.
  if (text.find_first_of("\r\f") != std::string::npos) return 0;
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  std::string cur = smelter::gofmt::CanonicalDocText(text);
  for (int step = 0;; ++step) {
    std::string next = smelter::gofmt::CanonicalDocText(cur);
    if (next == cur) break;
    if (step == StepsFor(text)) Fail("rewriting the text keeps changing it", text, cur, next);
    cur = std::move(next);
  }

  std::string lines = "package p\n\n";
  for (size_t start = 0; start < text.size();) {
    size_t nl = text.find('\n', start);
    std::string_view line = std::string_view(text).substr(start, nl - start);
    lines += "//";
    if (!line.empty() && line[0] != '\t') lines += ' ';
    lines.append(line);
    lines += '\n';
    start = nl + 1;
  }
  CheckFile(lines + "func F() {}\n", text);
  if (text.find("*/") == std::string::npos) CheckFile("package p\n\n/*\n" + text + "*/\nvar V int\n", text);
  return 0;
}
