// Aligns arbitrary bytes with options taken from the first bytes: no crash,
// and a text cut after a form feed, which closes every column, aligns as its
// two parts one after the other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "private/gofmt/tabwriter.h"

using smelter::gofmt::TabwriterOptions;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  TabwriterOptions o;
  o.min_width = data[0] % 8;
  o.tab_width = data[1] % 9;
  o.padding = data[2] % 4;
  o.pad_char = (data[3] & 1) ? '\t' : ' ';
  o.flags = data[3] & 0x3a;  // strip escapes, discard empty columns, tab indent, trim line ends
  std::string_view text(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::string whole = smelter::gofmt::AlignCells(text, o);
  // A form feed outside opaque text ends every column and the block.
  const size_t ff = text.find('\f');
  if (ff == std::string_view::npos || text.substr(0, ff).find('\xff') != std::string_view::npos) return 0;
  const std::string parts =
      smelter::gofmt::AlignCells(text.substr(0, ff + 1), o) + smelter::gofmt::AlignCells(text.substr(ff + 1), o);
  if (parts != whole) std::abort();
  return 0;
}
