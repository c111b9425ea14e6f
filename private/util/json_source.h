// Where a value of a model file is: the file's text, kept for as long as
// records point into it, and positions in it that become `<path>:<line>:
// <column>` only when a message needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::util {

// A file read whole: its path as it was given, its text, and the starts of
// its lines, found the first time a position is turned into a line and
// column (from any thread).
class SourceText {
 public:
  SourceText(std::string path, std::string text) : path_(std::move(path)), text_(std::move(text)) {}
  SourceText(const SourceText&) = delete;
  SourceText& operator=(const SourceText&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Text() const { return text_; }

  // Line and column of a byte offset, both from 1, the column counted in
  // bytes; an offset past the end is taken as the end.
  void LineColumn(size_t offset, size_t* line, size_t* column) const;
  // "<path>:<line>:<column>".
  std::string Locate(size_t offset) const;

 private:
  std::string path_;
  std::string text_;
  mutable std::once_flag linesOnce_;
  mutable std::vector<size_t> lineStarts_;
};

// A position in a source: the byte offset of a value (the opening quote of
// a string or a key, the first byte of any other value). A default one is
// nowhere (a record made by the system, a model read from a string).
struct SourcePos {
  const SourceText* source = nullptr;
  size_t offset = 0;

  explicit operator bool() const { return source != nullptr; }
  // "<path>:<line>:<column>"; empty when nowhere.
  std::string Text() const { return source ? source->Locate(offset) : std::string(); }
  bool operator<(const SourcePos& o) const;
  bool operator==(const SourcePos& o) const { return source == o.source && offset == o.offset; }
};

// Scope guard: while it lives, failures raised on this thread point at the
// position (the innermost such guard wins); a position that is nowhere adds
// nothing.
class TraceAt {
 public:
  explicit TraceAt(SourcePos pos);
  ~TraceAt();
  TraceAt(const TraceAt&) = delete;
  TraceAt& operator=(const TraceAt&) = delete;
};

// The innermost position of the thread's TraceAt guards; nowhere when none.
SourcePos CurrentTraceAt();

// The byte offset just after the JSON value that starts at `offset` (white
// space before it skipped), for finding values the document does not place:
// the value after a key, an element of a list. The text is known to be
// well-formed there; a malformed one ends the scan at the end of the text.
size_t SkipJsonValue(std::string_view text, size_t offset);
// The offset of the value that follows the key (a string literal) at
// `offset`, past its colon and white space.
size_t ValueAfterKey(std::string_view text, size_t offset);
// The offset of element `index` of the list that starts at `offset`; the
// list's own offset when it has fewer elements.
size_t ListElement(std::string_view text, size_t offset, size_t index);

}  // namespace smelter::util
