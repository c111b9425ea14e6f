#include "private/model/api/render_names.h"

#include <vector>

#include "private/model/api/api.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/unicode_class.h"

namespace smelter::api {

std::string Describe(std::string_view kind, std::string_view name) {
  return std::string(kind) + " " + util::GoQuote(name);
}

std::string MemberOf(std::string_view member, const Shape& s) {
  return Describe("member", member) + " of " + Describe("shape", s.ShapeName);
}

std::string EnumConstOf(std::string_view constant, const Shape& s) {
  return Describe("enumeration constant", constant) + " of " + Describe("shape", s.ShapeName);
}

void FailNotIdentifier(const std::string& what) { throw util::Failure(what + ": name is not a valid Go identifier"); }

void FailBlankName(const std::string& what) { throw util::Failure(what + ": the blank identifier cannot name it"); }

namespace {

// Splits at line feeds, carriage returns and CR LF pairs; a final line break
// does not start another line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  if (text.find('\r') == std::string_view::npos) {
    // Without carriage returns (the common case) the line feeds are found by
    // the library's scan.
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
      lines.push_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// A line comment that is not a tool directive: "//go:...", "//line ...",
// "//export ..." and their kind start with a lower-case letter right after
// the slashes, and the compiler would act on them.
bool IsCommentLine(std::string_view line) {
  if (line.substr(0, 2) != "//") return false;
  return line.size() == 2 || line[2] < 'a' || line[2] > 'z';
}

std::string_view TrimTrailingBlanks(std::string_view line) {
  size_t end = line.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
}

// Appends text to a comment with what Go source cannot hold anywhere (a
// byte that is not UTF-8, NUL, a byte order mark) as U+FFFD.
void AppendSourceText(std::string& out, std::string_view text) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // The run of ASCII bytes other than NUL goes in whole.
    size_t run = i;
    while (run < n && static_cast<unsigned char>(text[run] - 1) < 0x7F) ++run;
    if (run != i) {
      out.append(text.data() + i, run - i);
      i = run;
      if (i == n) break;
    }
    size_t len = 1;
    int32_t r = text[i] == 0 ? 0 : util::DecodeRune(text, i, &len);
    if (r <= 0 || r == 0xFEFF) {
      out += "\uFFFD";
    } else {
      out.append(text.data() + i, len);
    }
    i += len;
  }
}

// Appends the text of one comment line, the part behind the slashes. A text
// whose first word is "+build" would read as a build constraint out of place
// (the vet tool refuses the package): the word gets a backslash.
void AppendCommentText(std::string& out, std::string_view text) {
  size_t word = text.find_first_not_of(" \t");
  if (word != std::string_view::npos && text.substr(word, 6) == "+build" &&
      (text.size() == word + 6 || text[word + 6] == ' ' || text[word + 6] == '\t')) {
    out.append(text.substr(0, word));
    out += '\\';
    text.remove_prefix(word);
  }
  AppendSourceText(out, text);
}

// Appends one line of model text as a comment line of its own.
void AppendCommentLine(std::string& out, std::string_view line) {
  line = TrimTrailingBlanks(line);
  out += line.empty() ? "//" : "// ";
  AppendCommentText(out, line);
  out += '\n';
}

}  // namespace

std::string CommentFormOf(std::string_view text) {
  if (text.empty()) return "";
  std::vector<std::string_view> lines = SplitLines(text);
  bool commentForm = true;
  for (std::string_view line : lines) {
    if (!IsBlankLine(line) && !IsCommentLine(line)) commentForm = false;
  }
  std::string out;
  if (commentForm) {
    for (std::string_view line : lines) {
      if (!IsBlankLine(line)) {
        out += "//";
        line.remove_prefix(2);
      }
      AppendCommentText(out, line);
      out += '\n';
    }
    return out;
  }
  for (std::string_view line : lines) AppendCommentLine(out, line);
  if (out.empty()) out.push_back('\n');
  return out;
}

std::string CommentContinuation(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty()) return "";
  std::string out;
  AppendSourceText(out, lines.front());
  for (size_t i = 1; i < lines.size(); ++i) {
    out += '\n';
    AppendCommentLine(out, lines[i]);
    out.pop_back();
  }
  return out;
}

}  // namespace smelter::api
