// The printer's entry points.
#include "private/gofmt/printer.h"

#include <cstdint>
#include <cstring>

#include "private/gofmt/buffer_pool.h"
#include "private/gofmt/printer_impl.h"
#include "private/gofmt/tabwriter.h"

namespace smelter::gofmt {

namespace {

// Whether a byte of the eight in w is an escape, a line feed or a form feed.
inline bool HasLineStop(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t e = w ^ (kOnes * static_cast<unsigned char>(kTabwriterEscape));
  const uint64_t n = w ^ (kOnes * '\n');
  const uint64_t f = w ^ (kOnes * '\f');
  return ((((e - kOnes) & ~e) | ((n - kOnes) & ~n) | ((f - kOnes) & ~f)) & kHighs) != 0;
}

// Drops the blanks and tabs that end a line, except inside escaped text (a
// literal or comment), and removes the escape bytes. Works in place: the
// text only shrinks. Each run up to the next escape or line break moves as a
// whole; what ends a line is then cut back to its last byte that is not a
// blank.
void TrimLines(std::string* text) {
  char* const base = text->data();
  const char* p = base;
  const char* end = base + text->size();
  char* o = base;
  char* keep = o;  // end of the text that stays whatever follows
  while (p < end) {
    const char* q = p;
    while (q + 8 <= end) {
      uint64_t w;
      std::memcpy(&w, q, 8);
      if (HasLineStop(w)) break;
      q += 8;
    }
    while (q < end && *q != kTabwriterEscape && *q != '\n' && *q != '\f') ++q;
    const size_t len = static_cast<size_t>(q - p);
    // The run's last byte that is not a blank, found before the move (which
    // may overwrite the run's own bytes).
    const char* t = q;
    while (t > p && (t[-1] == ' ' || t[-1] == '\t')) --t;
    if (t > p) keep = o + (t - p);
    if (o != p) std::memmove(o, p, len);
    o += len;
    p = q;
    if (p == end) break;
    if (*p++ == kTabwriterEscape) {
      const char* e = static_cast<const char*>(std::memchr(p, kTabwriterEscape, end - p));
      if (e == nullptr) e = end;
      std::memmove(o, p, static_cast<size_t>(e - p));
      o += e - p;
      keep = o;
      p = e < end ? e + 1 : end;
    } else {
      o = keep;
      *o++ = '\n';
      keep = o;
    }
  }
  text->resize(static_cast<size_t>(keep - base));
}

}  // namespace

std::string LayoutFile(const File& file, const PrintOptions& options) {
  // The printed text is dropped once aligned: its buffer serves the next file.
  static BufferPool<std::string> pool;
  SortedImports imports;
  if (options.sort_imports) imports = SortImports(file);
  printer_detail::Printer p(file, options, options.sort_imports ? &imports : nullptr);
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
