// The markup-cleaning steps of documentation comments. Every documentation
// text of a service runs through them, so the steps that match at nearly every
// word or tag (white space, paragraphs, other tags) are scanned by hand, and a
// pattern runs only where its text holds the characters a match needs.
#include "private/model/api/doc_cleaning.h"

#include <re2/re2.h>

#include <cstring>
#include <memory>

namespace smelter::api {
namespace {

// The steps that keep their pattern. Compiled once, read-only afterwards.
struct Patterns {
  std::unique_ptr<RE2> comments, fullname, examples, paragraph, link;
};

// The patterns read the text byte by byte (Latin-1): on valid UTF-8 every
// match is the same as when reading characters, since all of them begin and
// end at ASCII bytes, and a byte that is not valid UTF-8 still counts as one
// character, so "." matches it.
const Patterns& CompiledPatterns() {
  static const Patterns patterns = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    auto compile = [&](const char* pattern) { return std::make_unique<RE2>(pattern, options); };
    return Patterns{
        compile(R"re(<!--.*?-->)re"),
        compile(R"re(\s*<fullname?>.+?<\/fullname?>\s*)re"),
        compile(R"re(<examples?>.+?<\/examples?>)re"),
        compile(R"re(<(?:p|h\d)>.+?</(?:p|h\d)>)re"),  // the content is cut out by hand
        compile(R"re(<a href="(.+?)">(.+?)</a>)re"),
    };
  }();
  return patterns;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Steps 1 and 2: every "\r?\n" deleted, then every run of blanks, tabs, form
// feeds and carriage returns (no line feed is left) made one blank.
std::string JoinLinesAndBlanks(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  bool inRun = false;
  for (size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (c == '\n' || (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n')) continue;
    if (c == ' ' || c == '\t' || c == '\f' || c == '\r') {
      if (!inRun) out.push_back(' ');
      inRun = true;
    } else {
      out.push_back(c);
      inRun = false;
    }
  }
  return out;
}

// Step 6: each paragraph or heading becomes its content and two line feeds.
// The match is "<p>" or "<hN>", the content, and "</p>" or "</hN>", so the
// content is what lies between the two tags.
void ReplaceParagraphs(std::string& text, const RE2& pattern) {
  std::string out;
  size_t pos = 0;
  re2::StringPiece m;
  bool replaced = false;
  while (pos < text.size() && pattern.Match(text, pos, text.size(), RE2::UNANCHORED, &m, 1)) {
    size_t start = static_cast<size_t>(m.data() - text.data());
    size_t open = m[1] == 'p' ? 3 : 4;
    size_t close = m[m.size() - 2] == 'p' ? 4 : 5;
    out.append(text, pos, start - pos);
    out.append(m.data() + open, m.size() - open - close);
    out += "\n\n";
    pos = start + m.size();
    replaced = true;
  }
  if (!replaced) return;
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

// Step 8: every remaining tag, the shortest run from a "<" to a later ">"
// with at least one character between them and no line feed, is deleted. The
// text is compacted in place.
void RemoveTags(std::string& text) {
  const size_t n = text.size();
  size_t w = 0;
  auto keep = [&](size_t from, size_t to) {
    if (w != from) std::memmove(&text[w], &text[from], to - from);
    w += to - from;
  };
  size_t i = 0;
  while (i < n) {
    size_t lt = text.find('<', i);
    if (lt == std::string::npos) {
      keep(i, n);
      break;
    }
    keep(i, lt);
    size_t j = lt + 1;
    if (j < n && text[j] != '\n') {
      for (++j; j < n && text[j] != '\n' && text[j] != '>'; ++j) {
      }
      if (j < n && text[j] == '>') {
        i = j + 1;
        continue;
      }
    }
    // No tag starts here, nor at any "<" before the line feed or end met.
    keep(lt, j);
    i = j;
  }
  text.resize(w);
}

}  // namespace

std::string cleanDocMarkup(std::string_view html) {
  const Patterns& p = CompiledPatterns();
  std::string text = JoinLinesAndBlanks(html);
  if (text.find('<') != std::string::npos) {
    if (Contains(text, "<!--")) RE2::GlobalReplace(&text, *p.comments, "");
    if (Contains(text, "<fullnam")) RE2::GlobalReplace(&text, *p.fullname, "");
    if (Contains(text, "<example")) RE2::GlobalReplace(&text, *p.examples, "");
    if (Contains(text, "</")) ReplaceParagraphs(text, *p.paragraph);
    if (Contains(text, "<a href=\"")) RE2::GlobalReplace(&text, *p.link, "\\2 (\\1)");
    RemoveTags(text);
  }
  // Step 9: the line feeds at the very end.
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace smelter::api
