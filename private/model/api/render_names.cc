#include "private/model/api/render_names.h"

#include <vector>

#include "private/model/api/api.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::api {

std::string describe(std::string_view kind, std::string_view name) {
  return std::string(kind) + " " + util::GoQuote(name);
}

std::string memberOf(std::string_view member, const Shape& s) {
  return describe("member", member) + " of " + describe("shape", s.ShapeName);
}

std::string enumConstOf(std::string_view constant, const Shape& s) {
  return describe("enumeration constant", constant) + " of " + describe("shape", s.ShapeName);
}

void failNotIdentifier(const std::string& what) {
  throw util::Failure(what + ": name is not a valid Go identifier");
}

void failBlankName(const std::string& what) {
  throw util::Failure(what + ": the blank identifier cannot name it");
}

namespace {

// Splits at line feeds, carriage returns and CR LF pairs; a final line break
// does not start another line.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool isBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A line comment that is not a tool directive: "//go:...", "//line ...",
// "//export ..." and their kind start with a lower-case letter right after
// the slashes, and the compiler would act on them.
bool isCommentLine(std::string_view line) {
  if (line.substr(0, 2) != "//") return false;
  return line.size() == 2 || line[2] < 'a' || line[2] > 'z';
}

}  // namespace

std::string commentFormOf(std::string_view text) {
  if (text.empty()) return "";
  std::vector<std::string_view> lines = splitLines(text);
  bool commentForm = true;
  for (std::string_view line : lines) {
    if (!isBlankLine(line) && !isCommentLine(line)) commentForm = false;
  }
  std::string out;
  if (commentForm) {
    for (std::string_view line : lines) {
      out += line;
      out += '\n';
    }
    return out;
  }
  for (std::string_view line : lines) {
    size_t end = line.find_last_not_of(" \t");
    line = end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
    out += line.empty() ? "//" : "// ";
    out += line;
    out += '\n';
  }
  if (out.empty()) out = "\n";
  return out;
}

void DeclaredNames::Declare(const std::string& name, std::string who) {
  auto [it, fresh] = names_.try_emplace(name, std::move(who));
  if (!fresh) {
    throw util::Failure(it->second + " and " + who + " both declare " + name + " in " + scope_);
  }
}

}  // namespace smelter::api
