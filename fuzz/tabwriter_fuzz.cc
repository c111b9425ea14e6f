// Aligns arbitrary bytes with options taken from the first bytes: no crash,
// and writing the text in two pieces gives the same output as in one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "private/gofmt/tabwriter.h"

using smelter::gofmt::Tabwriter;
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
  std::string whole = smelter::gofmt::AlignCells(text, o);
  std::string split;
  Tabwriter tw(&split, o);
  size_t cut = text.empty() ? 0 : data[0] % (text.size() + 1);
  tw.Write(text.substr(0, cut));
  tw.Write(text.substr(cut));
  tw.Flush();
  if (split != whole) std::abort();
  return 0;
}
