#include "private/model/api/render_names.h"

#include <vector>

#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::api {

std::string describe(std::string_view kind, std::string_view name) {
  return std::string(kind) + " " + util::GoQuote(name);
}

void checkGoIdentifier(std::string_view what, std::string_view name) {
  if (!util::IsGoIdentifier(name)) {
    throw util::Failure(std::string(what) + ": name is not a valid Go identifier");
  }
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

}  // namespace

std::string commentFormOf(std::string_view text) {
  if (text.empty()) return "";
  std::vector<std::string_view> lines = splitLines(text);
  bool commentForm = true;
  for (std::string_view line : lines) {
    if (!isBlankLine(line) && line.substr(0, 2) != "//") commentForm = false;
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

void DeclaredNames::Declare(const std::string& name, const std::string& who) {
  auto [it, fresh] = names_.emplace(name, who);
  if (!fresh) {
    throw util::Failure(it->second + " and " + who + " both declare " + name + " in " + scope_);
  }
}

}  // namespace smelter::api
