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
// dropped, except those of opaque text. An unterminated escape counts as
// closed at the end of the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace smelter::gofmt {

inline constexpr char kTabwriterEscape = '\xff';

enum TabwriterFlags : unsigned {
  // Drop the escape bytes that bracket opaque text.
  kStripEscape = 1u << 1,
  // Columns made only of empty cells terminated by vertical tabs get no width.
  kDiscardEmptyColumns = 1u << 3,
  // Leading empty cells of a line are padded with tabs, whatever pad_char is.
  kTabIndent = 1u << 4,
  // Blanks and tabs at the end of a line, outside opaque text, are dropped
  // (with those of padding); so are those that end the output.
  kTrimLineEnds = 1u << 5,
};

struct TabwriterOptions {
  int min_width = 0;    // minimal cell width, padding included
  int tab_width = 8;    // width of a tab in the output
  int padding = 1;      // added to the widest cell of a column
  char pad_char = ' ';  // '\t' pads with tabs (widths rounded to tab_width)
  unsigned flags = kDiscardEmptyColumns | kTabIndent;
};

// Aligns a whole text in one go, reading its cells where they stand.
// A line that ends every open column (a form feed, or a line with a single
// cell) ends a block: the blocks are laid out one after the other.
std::string AlignCells(std::string_view text, const TabwriterOptions& options = {});

// Number of runes of a UTF-8 text; each byte of an invalid sequence counts one.
size_t RuneCount(std::string_view text);

}  // namespace smelter::gofmt
