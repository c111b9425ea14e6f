// The markup-cleaning steps of documentation comments. Every documentation
// text of a service runs through them, so the steps that match at nearly every
// word or tag (white space, paragraphs, other tags) are scanned by hand, and a
// pattern runs only where its text holds the characters a match needs.
#include "private/model/api/doc_cleaning.h"

#include <re2/re2.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "private/util/byte_words.h"

namespace smelter::api {
namespace {

// The steps that keep their pattern. Compiled once per thread: a pattern
// shared by all threads makes them contend for its match cache.
struct Patterns {
  std::unique_ptr<RE2> fullname, examples;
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
        compile(R"re(\s*<fullname?>.+?<\/fullname?>\s*)re"),
        compile(R"re(<examples?>.+?<\/examples?>)re"),
    };
  }();
  return patterns;
}

// A byte the joining of lines and blanks acts on.
constexpr std::array<bool, 256> kJoinBytes = [] {
  std::array<bool, 256> t{};
  t[' '] = t['\n'] = t['\t'] = t['\r'] = t['\f'] = true;
  return t;
}();
inline bool IsJoinByte(char c) { return kJoinBytes[static_cast<unsigned char>(c)]; }

// Steps 1 and 2: every "\r?\n" deleted, then every run of blanks, tabs, form
// feeds and carriage returns (no line feed is left) made one blank.
void JoinLinesAndBlanks(std::string_view html, std::string& out) {
  // The text only shrinks: written through a pointer, cut to size at the end.
  out.resize(html.size());
  char* o = out.data();
  bool inRun = false;
  const size_t n = html.size();
  const char* const in = html.data();
  size_t i = 0;
  while (i < n) {
    // Up to where the bytes are taken one by one.
    size_t end = n;
#if defined(__SSE2__)
    if (n - i >= 16) {
      // The same test as below, on sixteen bytes.
      const __m128i v = util::Load16(in + i);
      const unsigned blanks = util::Bytes16Equal(v, ' ');
      if (!util::Any16Control(v) && (blanks & (blanks >> 1)) == 0 && !(inRun && (blanks & 1) != 0)) {
        std::memcpy(o, in + i, 16);
        o += 16;
        i += 16;
        inRun = (blanks >> 15) != 0;
        continue;
      }
    }
#endif
    if constexpr (util::kByteWordsInTextOrder) {
      if (n - i >= 8) {
        // Eight bytes with no control byte and no two blanks in a row (nor a
        // blank first while a run is open) go out as they are.
        const uint64_t w = util::LoadWord(in + i);
        const uint64_t blanks = util::BytesEqual(w, ' ');
        if (!util::AnyByteBelow(w, 0x20) && (blanks & (blanks << 8)) == 0 && !(inRun && (blanks & 0x80) != 0)) {
          std::memcpy(o, in + i, 8);
          o += 8;
          i += 8;
          inRun = (blanks >> 63) != 0;
          continue;
        }
        end = i + 8;
      }
    }
    for (; i < end; ++i) {
      const char c = in[i];
      if (!IsJoinByte(c)) {
        *o++ = c;
        inRun = false;
        continue;
      }
      if (c == '\n' || (c == '\r' && i + 1 < n && in[i + 1] == '\n')) continue;
      // A blank, tab, form feed or lone carriage return.
      if (!inRun) *o++ = ' ';
      inRun = true;
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
}

// The text a step builds its result in, kept by each thread from one step to
// the next: a step that replaced something swaps it with the text it read.
std::string& StepRoom() {
  static thread_local std::string room;
  room.clear();
  return room;
}

// Step 6: each paragraph or heading becomes its content and two line feeds.
// A match is "<p>" or "<hN>" (N a digit), at least one character, and the
// first "</p>" or "</hN>" after that: the shortest such run from the leftmost
// opening tag that has one. No line feed is left in the text at this step,
// so the content may hold any byte. Scanned by hand: this step runs on every
// documentation text.
bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

size_t OpeningTag(std::string_view text, size_t at) {
  const size_t room = text.size() - at;
  if (room < 3 || text[at] != '<') return 0;
  if (text[at + 1] == 'p' && text[at + 2] == '>') return 3;
  if (room >= 4 && text[at + 1] == 'h' && IsDigitByte(text[at + 2]) && text[at + 3] == '>') return 4;
  return 0;
}

size_t ClosingTag(std::string_view text, size_t at) {
  const size_t room = text.size() - at;
  if (room < 4 || text[at] != '<' || text[at + 1] != '/') return 0;
  if (text[at + 2] == 'p' && text[at + 3] == '>') return 4;
  if (room >= 5 && text[at + 2] == 'h' && IsDigitByte(text[at + 3]) && text[at + 4] == '>') return 5;
  return 0;
}

bool ReplaceParagraphs(std::string& text) {
  const std::string_view t = text;
  std::string& out = StepRoom();
  size_t pos = 0;
  bool replaced = false;
  size_t open = 0;
  for (size_t start = util::FindByte(t, pos, '<'); start != std::string_view::npos;
       start = util::FindByte(t, start + 1, '<')) {
    open = OpeningTag(t, start);
    if (open == 0) continue;
    // The first closing tag after at least one character of content; if
    // there is none, no later opening tag has one either.
    size_t close = 0, at = start + open + 1;
    for (at = util::FindByte(t, at, '<'); at != std::string_view::npos; at = util::FindByte(t, at + 1, '<')) {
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
  if (!replaced) return false;
  out.append(t.substr(pos));
  text.swap(out);
  return true;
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
    size_t lt = util::FindByte(text, i, '<');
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

// Where a search for a run goes on: a run that was replaced ends at `next`;
// otherwise the next opening text is looked for from `next`, and npos means
// no later opening text starts a run either.
struct Step {
  bool replaced;
  size_t next;
};

// Finds the first `part` at or after `from`. No run can reach it when a line
// feed comes first: *step is set to go on past that line feed, or to stop
// when there is no `part` at all.
size_t FindOnLine(std::string_view t, size_t from, std::string_view part, Step* step) {
  size_t at = t.find(part, from);
  if (at == std::string_view::npos) {
    *step = {false, std::string_view::npos};
    return at;
  }
  size_t nl = t.substr(from, at - from).find('\n');
  if (nl != std::string_view::npos) {
    *step = {false, from + nl + 1};
    return std::string_view::npos;
  }
  return at;
}

// Every shortest run from an opening text to its closing text on one line is
// replaced, from the left, each search going on where the last replaced run
// ended. `match(t, start, inner, out)` tries the run that starts at `start`
// (its content at `inner`) and appends its replacement to out.
template <class Match>
bool ReplaceRuns(std::string& text, std::string_view opening, Match match) {
  const std::string_view t = text;
  std::string& out = StepRoom();
  size_t pos = 0;
  bool replaced = false;
  size_t start = t.find(opening);
  while (start != std::string_view::npos) {
    size_t keep = out.size();
    out.append(t.substr(pos, start - pos));
    Step step = match(t, start, start + opening.size(), out);
    if (step.replaced) {
      pos = step.next;
      replaced = true;
    } else {
      out.resize(keep);
      if (step.next == std::string_view::npos) break;
    }
    start = t.find(opening, step.next);
  }
  if (!replaced) return false;
  out.append(t.substr(pos));
  text.swap(out);
  return true;
}

// Step 3: every comment "<!--" ... "-->" (on one line) is deleted.
bool RemoveComments(std::string& text) {
  return ReplaceRuns(text, "<!--", [](std::string_view t, size_t, size_t inner, std::string&) {
    Step step;
    size_t close = FindOnLine(t, inner, "-->", &step);
    if (close == std::string_view::npos) return step;
    return Step{true, close + 3};
  });
}

// Step 7: every link '<a href="TARGET">TEXT</a>' (TARGET and TEXT at least
// one byte each, all on one line, each the shortest that lets the rest
// follow) becomes "TEXT (TARGET)". When the first '">' after the target's
// first byte is not followed by a text and "</a>" on the same line, no later
// '">' is either.
void ReplaceLinks(std::string& text) {
  ReplaceRuns(text, "<a href=\"", [](std::string_view t, size_t start, size_t inner, std::string& out) {
    constexpr size_t npos = std::string_view::npos;
    if (inner >= t.size()) return Step{false, npos};
    if (t[inner] == '\n') return Step{false, start + 1};
    Step step;
    size_t mid = FindOnLine(t, inner + 1, "\">", &step);
    if (mid == npos) return step;
    size_t label = mid + 2;
    if (label >= t.size()) return Step{false, npos};
    if (t[label] == '\n') return Step{false, start + 1};
    size_t close = FindOnLine(t, label + 1, "</a>", &step);
    if (close == npos) return step;
    out.append(t.substr(label, close - label));
    out += " (";
    out.append(t.substr(inner, mid - inner));
    out += ')';
    return Step{true, close + 4};
  });
}

// Which steps may find something in a text: one pass over its "<" bytes
// instead of a search per step. Taken again after a step that changed the
// text, which may make a tag of what was none.
struct Markup {
  bool comment = false, fullname = false, example = false, closing = false, link = false;
};

Markup ScanMarkup(std::string_view t) {
  Markup m;
  for (size_t at = util::FindByte(t, 0, '<'); at != std::string_view::npos; at = util::FindByte(t, at + 1, '<')) {
    const std::string_view rest = t.substr(at + 1);
    switch (rest.empty() ? '\0' : rest[0]) {
      case '!': m.comment = m.comment || rest.substr(0, 3) == "!--"; break;
      case 'f': m.fullname = m.fullname || rest.substr(0, 7) == "fullnam"; break;
      case 'e': m.example = m.example || rest.substr(0, 7) == "example"; break;
      case '/': m.closing = true; break;
      case 'a': m.link = m.link || rest.substr(0, 8) == "a href=\""; break;
      default: break;
    }
  }
  return m;
}

// Whether a link's step may find something: a '"' after "<a href=", looked
// for by the quote, which is rare outside links.
bool HasLink(std::string_view t) {
  constexpr std::string_view kBefore = "<a href=";
  for (size_t at = t.find('"', kBefore.size()); at != std::string_view::npos; at = t.find('"', at + 1)) {
    if (t.substr(at - kBefore.size(), kBefore.size()) == kBefore) return true;
  }
  return false;
}

}  // namespace

void CleanDocMarkup(std::string_view html, std::string& text) {
  const Patterns& p = CompiledPatterns();
  JoinLinesAndBlanks(html, text);
  if (text.find('<') != std::string::npos) {
    Markup m = ScanMarkup(text);
    if (m.comment && RemoveComments(text)) m = ScanMarkup(text);
    if (m.fullname && RE2::GlobalReplace(&text, *p.fullname, "") > 0) m = ScanMarkup(text);
    if (m.example && RE2::GlobalReplace(&text, *p.examples, "") > 0) m = ScanMarkup(text);
    // Of what follows, only the links' step may find nothing.
    if (m.closing && ReplaceParagraphs(text)) m.link = HasLink(text);
    if (m.link) ReplaceLinks(text);
    RemoveTags(text);
  }
  // Step 9: the line feeds at the very end.
  while (!text.empty() && text.back() == '\n') text.pop_back();
}

std::string cleanDocMarkup(std::string_view html) {
  std::string text;
  CleanDocMarkup(html, text);
  return text;
}

}  // namespace smelter::api
