// The printer's entry points.
#include "private/util/gofmt/printer.h"

#include <cstring>

#include "private/util/gofmt/buffer_pool.h"
#include "private/util/gofmt/printer_impl.h"
#include "private/util/gofmt/tabwriter.h"

namespace smelter::gofmt {

namespace {

// Drops the blanks and tabs that end a line, except inside escaped text (a
// literal or comment), and removes the escape bytes. Works in place: the
// text only shrinks.
void TrimLines(std::string* text) {
  char* const base = text->data();
  const char* p = base;
  const char* end = base + text->size();
  char* o = base;
  char* keep = o;  // end of the text that stays whatever follows
  while (p < end) {
    char c = *p++;
    switch (c) {
      case kTabwriterEscape: {
        const char* q = static_cast<const char*>(std::memchr(p, kTabwriterEscape, end - p));
        if (q == nullptr) q = end;
        std::memmove(o, p, static_cast<size_t>(q - p));
        o += q - p;
        keep = o;
        p = q < end ? q + 1 : end;
        break;
      }
      case ' ':
      case '\t': *o++ = c; break;
      case '\n':
      case '\f':
        o = keep;
        *o++ = '\n';
        keep = o;
        break;
      default:
        *o++ = c;
        keep = o;
        break;
    }
  }
  text->resize(static_cast<size_t>(keep - base));
}

}  // namespace

std::string LayoutFile(const File& file, const PrintOptions& options) {
  // The printed text is dropped once aligned: its buffer serves the next file.
  static BufferPool<std::string> pool;
  printer_detail::Printer p(file, options);
  p.UseBuffer(pool.Take());
  p.PrintWholeFile();
  std::string printed = p.TakeOutput();
  TabwriterOptions tw;  // minwidth 0, tabwidth 8, padding 1, blanks, tab indent
  std::string aligned = AlignCells(printed, tw);
  TrimLines(&aligned);
  constexpr size_t kKeep = size_t{64} << 20;
  if (printed.capacity() <= kKeep) pool.Give(std::move(printed));
  return aligned;
}

}  // namespace smelter::gofmt
