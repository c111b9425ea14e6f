// Elastic tabstops: aligns the cells of consecutive lines into columns.
//
// Input text is made of cells. A horizontal tab ('\t') or a vertical tab
// ('\v') terminates a cell; a line feed ('\n') terminates the cell and the
// line; a form feed ('\f') does the same and also closes every open column
// (it is written as a line feed). Terminated cells in contiguous lines form a
// column, padded to the widest cell plus `padding` (at least `min_width`).
// The last cell of a line is never part of a column: it is written as is.
//
// Text between two escape bytes (0xff) is opaque: tabs and line breaks in it
// are plain text. With kStripEscape the escape bytes are dropped from the
// output. Widths count UTF-8 runes (an invalid byte counts as one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::gofmt {

template <typename T>
class BufferPool;

inline constexpr char kTabwriterEscape = '\xff';

enum TabwriterFlags : unsigned {
  // Drop the escape bytes that bracket opaque text.
  kStripEscape = 1u << 1,
  // Columns made only of empty cells terminated by vertical tabs get no width.
  kDiscardEmptyColumns = 1u << 3,
  // Leading empty cells of a line are padded with tabs, whatever pad_char is.
  kTabIndent = 1u << 4,
};

struct TabwriterOptions {
  int min_width = 0;   // minimal cell width, padding included
  int tab_width = 8;   // width of a tab in the output
  int padding = 1;     // added to the widest cell of a column
  char pad_char = ' '; // '\t' pads with tabs (widths rounded to tab_width)
  unsigned flags = kDiscardEmptyColumns | kTabIndent;
};

// Buffers the text written to it and appends the aligned result to *out.
// Output is produced whenever a line ends every open column (a form feed, or
// a line with a single cell) and by Flush(), which must be called at the end.
class Tabwriter {
 public:
  explicit Tabwriter(std::string* out, TabwriterOptions options = {});
  ~Tabwriter();
  Tabwriter(const Tabwriter&) = delete;
  Tabwriter& operator=(const Tabwriter&) = delete;

  void Write(std::string_view text);
  // Writes everything buffered. An unterminated escape counts as closed.
  void Flush();

 private:
  struct Cell {
    uint32_t size = 0;   // bytes of text in buf_
    int32_t width = 0;   // runes
    bool htab = false;   // terminated by a horizontal tab
  };

  // Buffers kept from one writer to the next (their capacity).
  struct Scratch;
  static BufferPool<Scratch>& ScratchPool();

  void CountWidth() {
    if (counted_ != buf_.size()) CountNewWidth();  // only what came since the last count
  }
  void CountNewWidth();
  void EndEscape();
  // Terminates the current cell; returns the number of cells of the line.
  size_t TerminateCell(bool htab);
  void FlushLines();
  size_t FormatBlock(size_t pos, size_t line0, size_t line1);
  size_t WriteLines(size_t pos, size_t line0, size_t line1);
  void WritePadding(int text_width, int cell_width, bool use_tabs);
  size_t LineBegin(size_t line) const { return line_starts_[line]; }
  size_t LineEnd(size_t line) const {
    return line + 1 < line_starts_.size() ? line_starts_[line + 1] : cells_.size();
  }

  std::string* out_;
  TabwriterOptions options_;
  std::string buf_;                  // text of the buffered cells
  std::vector<Cell> cells_;          // terminated cells, line after line
  std::vector<uint32_t> line_starts_;  // first cell of each buffered line
  std::vector<int> widths_;          // widths of the open columns
  Cell cell_;                        // the cell being filled
  size_t cell_begin_ = 0;            // where the text of cell_ starts in buf_
  size_t counted_ = 0;               // buf_ bytes whose width is in cell_
  bool in_escape_ = false;
};

// Aligns a whole text in one go.
std::string AlignCells(std::string_view text, const TabwriterOptions& options = {});

// Number of runes of a UTF-8 text; each byte of an invalid sequence counts one.
size_t RuneCount(std::string_view text);

}  // namespace smelter::gofmt
