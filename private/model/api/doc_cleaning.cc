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

// The steps that keep their pattern. Compiled once per thread: a pattern
// shared by all threads makes them contend for its match cache.
struct Patterns {
  std::unique_ptr<RE2> comments, fullname, examples, link;
};

// The patterns read the text byte by byte (Latin-1): on valid UTF-8 every
// match is the same as when reading characters, since all of them begin and
// end at ASCII bytes, and a byte that is not valid UTF-8 still counts as one
// character, so "." matches it.
const Patterns& CompiledPatterns() {
  static thread_local const Patterns patterns = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    auto compile = [&](const char* pattern) { return std::make_unique<RE2>(pattern, options); };
    return Patterns{
        compile(R"re(<!--.*?-->)re"),
        compile(R"re(\s*<fullname?>.+?<\/fullname?>\s*)re"),
        compile(R"re(<examples?>.+?<\/examples?>)re"),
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
// A match is "<p>" or "<hN>" (N a digit), at least one character, and the
// first "</p>" or "</hN>" after that: the shortest such run from the leftmost
// opening tag that has one. No line feed is left in the text at this step,
// so the content may hold any byte. Scanned by hand: this step runs on every
// documentation text.
size_t OpeningTag(std::string_view text, size_t at) {
  if (text.compare(at, 3, "<p>") == 0) return 3;
  if (at + 4 <= text.size() && text[at + 1] == 'h' && text[at + 2] >= '0' && text[at + 2] <= '9' &&
      text[at + 3] == '>' && text[at] == '<') {
    return 4;
  }
  return 0;
}

size_t ClosingTag(std::string_view text, size_t at) {
  if (text.compare(at, 4, "</p>") == 0) return 4;
  if (at + 5 <= text.size() && text.compare(at, 3, "</h") == 0 && text[at + 3] >= '0' && text[at + 3] <= '9' &&
      text[at + 4] == '>') {
    return 5;
  }
  return 0;
}

void ReplaceParagraphs(std::string& text) {
  const std::string_view t = text;
  std::string out;
  size_t pos = 0;
  bool replaced = false;
  size_t open = 0;
  for (size_t start = t.find('<', pos); start != std::string_view::npos; start = t.find('<', start + 1)) {
    open = OpeningTag(t, start);
    if (open == 0) continue;
    // The first closing tag after at least one character of content; if
    // there is none, no later opening tag has one either.
    size_t close = 0, at = start + open + 1;
    for (at = t.find("</", at); at != std::string_view::npos; at = t.find("</", at + 1)) {
      close = ClosingTag(t, at);
      if (close != 0) break;
    }
    if (close == 0) break;
    out.append(t.substr(pos, start - pos));
    out.append(t.substr(start + open, at - start - open));
    out += "\n\n";
    pos = at + close;
    replaced = true;
    start = pos - 1;  // the next search starts at pos
  }
  if (!replaced) return;
  out.append(t.substr(pos));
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
    if (Contains(text, "</")) ReplaceParagraphs(text);
    if (Contains(text, "<a href=\"")) RE2::GlobalReplace(&text, *p.link, "\\2 (\\1)");
    RemoveTags(text);
  }
  // Step 9: the line feeds at the very end.
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace smelter::api
