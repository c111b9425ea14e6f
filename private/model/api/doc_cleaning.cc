// The markup-cleaning steps of documentation comments. Every documentation
// text of a service runs through them, so each step is scanned by hand, and a
// step runs only where its text holds the characters a match needs.
#include "private/model/api/doc_cleaning.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "private/util/byte_words.h"

namespace smelter::api {
namespace {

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
      j = util::FindEitherByte(text, j + 1, '>', '\n');
      if (j == std::string::npos) j = n;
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
// When `joins` is given, it gets the place in the new text where each
// replaced run ended.
template <class Match>
bool ReplaceRuns(std::string& text, std::string_view opening, Match match, std::vector<size_t>* joins = nullptr) {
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
      if (joins) joins->push_back(out.size());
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

// Step 3: every comment "<!--" ... "-->" (on one line) is deleted; joins
// gets the places where the text around a comment now meets.
bool RemoveComments(std::string& text, std::vector<size_t>& joins) {
  return ReplaceRuns(
      text, "<!--",
      [](std::string_view t, size_t, size_t inner, std::string&) {
        Step step;
        size_t close = FindOnLine(t, inner, "-->", &step);
        if (close == std::string_view::npos) return step;
        return Step{true, close + 3};
      },
      &joins);
}

// An element the cleaning deletes whole: its tag is "<" stem ">" or "<" stem
// optional ">", the closing tag the same with "/" after the "<".
struct Element {
  std::string_view open, close;  // "<" stem and "</" stem
  char optional;
};
constexpr Element kFullname{"<fullnam", "</fullnam", 'e'};
constexpr Element kExample{"<example", "</example", 's'};

// The length of the tag at `at` that starts with head, 0 when there is none.
size_t ElementTag(std::string_view t, size_t at, std::string_view head, char optional) {
  if (t.substr(at, head.size()) != head) return 0;
  const size_t after = at + head.size();
  if (after < t.size() && t[after] == '>') return head.size() + 1;
  if (after + 1 < t.size() && t[after] == optional && t[after + 1] == '>') return head.size() + 2;
  return 0;
}

// A byte of RE2's \s.
bool IsPatternSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Steps 4 and 5: every element (an opening tag, at least one byte, the first
// closing tag after them) is deleted, with the white space (RE2's \s) around
// it when `withSpace`: the fullname elements (\s*<fullname?>.+?<\/fullname?>\s*)
// and the example elements (<examples?>.+?<\/examples?>). A match starts at
// the first opening tag, at or after where the last match ended, that a
// closing tag follows (and at the white space before it); it takes the first
// such closing tag (and all the white space after it). No line feed is left
// in the text at these steps, so the content may hold any byte.
bool RemoveElements(std::string& text, const Element& e, bool withSpace) {
  const std::string_view t = text;
  std::string& out = StepRoom();
  size_t pos = 0;  // where the last match ended
  bool replaced = false;
  for (size_t open = t.find(e.open); open != std::string_view::npos; open = t.find(e.open, open + 1)) {
    const size_t openLength = ElementTag(t, open, e.open, e.optional);
    if (openLength == 0) continue;
    const size_t content = open + openLength;
    if (content >= t.size()) continue;
    size_t close = std::string_view::npos, closeLength = 0;
    for (size_t at = t.find(e.close, content + 1); at != std::string_view::npos; at = t.find(e.close, at + 1)) {
      closeLength = ElementTag(t, at, e.close, e.optional);
      if (closeLength != 0) {
        close = at;
        break;
      }
    }
    // No closing tag follows this opening one, nor any later one.
    if (close == std::string_view::npos) break;
    size_t start = open;
    size_t end = close + closeLength;
    if (withSpace) {
      while (start > pos && IsPatternSpace(t[start - 1])) --start;
      while (end < t.size() && IsPatternSpace(t[end])) ++end;
    }
    out.append(t.substr(pos, start - pos));
    pos = end;
    replaced = true;
    open = end - 1;  // the next search starts where this match ended
  }
  if (!replaced) return false;
  out.append(t.substr(pos));
  text.swap(out);
  return true;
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

// Notes what the "<" at `at` may start.
void NoteTag(Markup& m, std::string_view t, size_t at) {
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

Markup ScanMarkup(std::string_view t) {
  Markup m;
  for (size_t at = util::FindByte(t, 0, '<'); at != std::string_view::npos; at = util::FindByte(t, at + 1, '<')) {
    NoteTag(m, t, at);
  }
  return m;
}

// What a text may hold after runs were deleted from it, when `m` was true of
// it before: a tag that is new spans a place where the text now meets, so
// its "<" is among the eight bytes before one (the longest text looked for,
// '<a href="', has nine).
Markup RescanJoins(std::string_view t, Markup m, const std::vector<size_t>& joins) {
  for (size_t join : joins) {
    for (size_t at = join >= 8 ? join - 8 : 0; at < join && at < t.size(); ++at) {
      if (t[at] == '<') NoteTag(m, t, at);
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
  JoinLinesAndBlanks(html, text);
  if (text.find('<') != std::string::npos) {
    Markup m = ScanMarkup(text);
    if (m.comment) {
      static thread_local std::vector<size_t> joins;
      joins.clear();
      if (RemoveComments(text, joins)) m = RescanJoins(text, m, joins);
    }
    if (m.fullname && RemoveElements(text, kFullname, true)) m = ScanMarkup(text);
    if (m.example && RemoveElements(text, kExample, false)) m = ScanMarkup(text);
    // Of what follows, only the links' step may find nothing.
    if (m.closing && ReplaceParagraphs(text)) m.link = HasLink(text);
    if (m.link) ReplaceLinks(text);
    RemoveTags(text);
  }
  // Step 9: the line feeds at the very end.
  while (!text.empty() && text.back() == '\n') text.pop_back();
}

std::string CleanDocMarkup(std::string_view html) {
  std::string text;
  CleanDocMarkup(html, text);
  return text;
}

}  // namespace smelter::api
