// The printer's entry points.
#include "private/gofmt/printer.h"

#include "private/gofmt/buffer_pool.h"
#include "private/gofmt/printer_impl.h"
#include "private/gofmt/tabwriter.h"

namespace smelter::gofmt {

std::string LayoutFile(const File& file, const PrintOptions& options) {
  // The printed text is dropped once aligned: its buffer serves the next file.
  static BufferPool<std::string> pool;
  SortedImports imports;
  if (options.sort_imports) imports = SortImports(file);
  printer_detail::Printer p(file, options, options.sort_imports ? &imports : nullptr);
  p.UseBuffer(pool.Take());
  p.LimitOutput(options.max_bytes);
  p.PrintWholeFile();
  std::string printed = p.TakeOutput();
  // Minwidth 0, tabwidth 8, padding 1, blanks, tab indent; the escapes
  // around literals and comments dropped, and the blanks that end lines
  // outside them.
  TabwriterOptions tw;
  tw.flags |= kStripEscape | kTrimLineEnds;
  std::string aligned = AlignCells(printed, tw);
  constexpr size_t kKeep = size_t{64} << 20;
  if (printed.capacity() <= kKeep) pool.Give(std::move(printed));
  return aligned;
}

}  // namespace smelter::gofmt
