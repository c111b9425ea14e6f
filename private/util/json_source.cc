/*
 * Turns byte offsets in a source text into line and column, and finds the offsets of nested JSON
 * values by rescanning the text. Line starts are gathered once per source and then searched; the
 * scanners keep no state and build on each other, from strings to whole values to list elements. A
 * per-thread stack of positions tells which place a failure belongs to.
 */
#include "private/util/json_source.h"

#include <algorithm>
#include <cstring>

namespace smelter::util {
namespace {

thread_local std::vector<SourcePos> g_at;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

size_t SkipSpace(std::string_view t, size_t p) {
  while (p < t.size() && IsSpace(t[p])) ++p;
  return p;
}

// Past the string literal whose opening quote is at p.
size_t SkipString(std::string_view t, size_t p) {
  for (++p; p < t.size(); ++p) {
    if (t[p] == '\\') {
      // Steps over the escaped byte too, so the quote in \" does not end the literal.
      ++p;
    } else if (t[p] == '"') {
      return p + 1;
    }
  }
  return t.size();
}

}  // namespace

void SourceText::LineColumn(size_t offset, size_t* line, size_t* column) const {
  std::call_once(linesOnce_, [this] {
    lineStarts_.push_back(0);
    const char* base = text_.data();
    for (const char* p = base; p < base + text_.size();) {
      const void* nl = std::memchr(p, '\n', static_cast<size_t>(base + text_.size() - p));
      if (nl == nullptr) break;
      p = static_cast<const char*>(nl) + 1;
      lineStarts_.push_back(static_cast<size_t>(p - base));
    }
  });
  offset = std::min(offset, text_.size());
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const size_t index = static_cast<size_t>(it - lineStarts_.begin()) - 1;
  *line = index + 1;
  *column = offset - lineStarts_[index] + 1;
}

std::string SourceText::Locate(size_t offset) const {
  size_t line = 0, column = 0;
  LineColumn(offset, &line, &column);
  return path_ + ":" + std::to_string(line) + ":" + std::to_string(column);
}

bool SourcePos::operator<(const SourcePos& o) const {
  if (source != o.source) {
    if (source == nullptr || o.source == nullptr) return source == nullptr;
    if (source->Path() != o.source->Path()) return source->Path() < o.source->Path();
    // Distinct sources with equal paths still need an order, so their addresses decide.
    return source < o.source;
  }
  return offset < o.offset;
}

TraceAt::TraceAt(SourcePos pos) { g_at.push_back(pos); }
// Drops the newest entry whoever pushed it, so guards must end in reverse order on their own
// thread.
TraceAt::~TraceAt() { g_at.pop_back(); }

SourcePos CurrentTraceAt() {
  for (auto it = g_at.rbegin(); it != g_at.rend(); ++it) {
    if (*it) return *it;
  }
  return {};
}

size_t SkipJsonValue(std::string_view t, size_t p) {
  p = SkipSpace(t, p);
  size_t depth = 0;
  while (p < t.size()) {
    const char c = t[p];
    if (c == '"') {
      p = SkipString(t, p);
    } else if (c == '{' || c == '[') {
      ++depth;
      ++p;
    } else if (c == '}' || c == ']') {
      // This bracket closes the enclosing container, as after 12 in [12].
      if (depth == 0) return p;
      --depth;
      ++p;
    } else if (depth > 0) {
      ++p;
    } else if (c == ',' || c == ':' || IsSpace(c)) {
      return p;
    } else {
      ++p;  // a literal or a number
    }
    if (depth == 0 && (c == '"' || c == '}' || c == ']')) return p;
  }
  return t.size();
}

size_t ValueAfterKey(std::string_view t, size_t offset) {
  size_t p = SkipSpace(t, SkipString(t, offset));
  if (p < t.size() && t[p] == ':') ++p;
  return SkipSpace(t, p);
}

size_t ListElement(std::string_view t, size_t offset, size_t index) {
  if (offset >= t.size() || t[offset] != '[') return offset;
  size_t p = SkipSpace(t, offset + 1);
  for (size_t i = 0; i < index; ++i) {
    p = SkipSpace(t, SkipJsonValue(t, p));
    if (p >= t.size() || t[p] != ',') return offset;
    p = SkipSpace(t, p + 1);
  }
  // In "[10, 20]" index 1 gives 5; index 2 finds no comma and gives the list's offset.
  return p < t.size() && t[p] != ']' ? p : offset;
}

}  // namespace smelter::util
