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
// output. Widths count UTF-8 runes (an invalid byte counts as one). With
// kTrimLineEnds the blanks and tabs that end a line (or the output) are
// dropped, except those of opaque text.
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
  // Blanks and tabs at the end of a line, outside opaque text, are dropped
  // (with those of padding); so are those that end the output at Flush().
  kTrimLineEnds = 1u << 5,
};

struct TabwriterOptions {
  int min_width = 0;    // minimal cell width, padding included
  int tab_width = 8;    // width of a tab in the output
  int padding = 1;      // added to the widest cell of a column
  char pad_char = ' ';  // '\t' pads with tabs (widths rounded to tab_width)
  unsigned flags = kDiscardEmptyColumns | kTabIndent;
};

// Buffers the text written to it and appends the aligned result to *out.
// Output is produced whenever a line ends every open column (a form feed, or
// a line with a single cell) and by Flush(), which must be called at the end.
// AlignCells() aligns a whole text without copying it into the buffer: its
// cells are read where they stand.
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
  friend std::string AlignCells(std::string_view text, const TabwriterOptions& options);

  struct Cell {
    uint32_t size = 0;    // bytes of buffered text
    int32_t width = 0;    // runes (a whole text: only of cells ended by a tab)
    uint32_t fixed = 0;   // bytes up to the end of its last opaque text, if any
    uint32_t esc = 0;     // escape bytes in its text (a whole text's cells only)
    uint32_t open = 0;    // where the first of them is
    bool htab = false;    // terminated by a horizontal tab
    bool opaque = false;  // holds opaque text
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
  // The bytes of c's text that the output shows.
  size_t Shown(const Cell& c) const { return (options_.flags & kStripEscape) ? c.size - c.esc : c.size; }
  // Appends the text of c, which starts at pos of the buffered text.
  void WriteCell(const Cell& c, size_t pos);
  // Ends an output line (trimmed with kTrimLineEnds).
  void EndLine();
  void TrimEnd() {
    if (options_.flags & kTrimLineEnds) out_->resize(keep_);
  }
  // The whole text, at once (AlignCells).
  void WriteWhole(std::string_view text);
  // The buffered text: that of buf_, or of the whole text from block_ on.
  const char* Buffered() const { return whole_ != nullptr ? whole_ + block_ : buf_.data(); }
  size_t LineBegin(size_t line) const { return line_starts_[line]; }
  size_t LineEnd(size_t line) const { return line + 1 < line_starts_.size() ? line_starts_[line + 1] : cells_.size(); }

  std::string* out_;
  TabwriterOptions options_;
  std::string buf_;                    // text of the buffered cells
  std::vector<Cell> cells_;            // terminated cells, line after line
  std::vector<uint32_t> line_starts_;  // first cell of each buffered line
  std::vector<int> widths_;            // widths of the open columns
  // A run of lines that FormatBlock() lays out: begin..end, of which those
  // before next are written.
  struct Run {
    size_t begin, end, next;
  };
  std::vector<Run> runs_;  // one for each open column, and the block's own
  Cell cell_;              // the cell being filled
  size_t cell_begin_ = 0;  // where the text of cell_ starts in buf_
  size_t counted_ = 0;     // buf_ bytes whose width is in cell_
  bool in_escape_ = false;
  const char* whole_ = nullptr;  // the text of AlignCells()
  size_t block_ = 0;             // where its buffered lines start
  size_t gap_ = 0;               // bytes between two buffered cells
  size_t keep_ = 0;              // out_ bytes kept whatever follows on their line
};

// Aligns a whole text in one go.
std::string AlignCells(std::string_view text, const TabwriterOptions& options = {});

// Number of runes of a UTF-8 text; each byte of an invalid sequence counts one.
size_t RuneCount(std::string_view text);

}  // namespace smelter::gofmt
