#include "private/gofmt/tabwriter.h"

#include "private/gofmt/buffer_pool.h"
#include "private/util/unicode_class.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace smelter::gofmt {
namespace {

// Bytes that end a run of plain text outside an escape.
constexpr std::array<bool, 256> MakeSpecial() {
  std::array<bool, 256> t{};
  t['\t'] = t['\v'] = t['\n'] = t['\f'] = t[0xff] = true;
  return t;
}
constexpr std::array<bool, 256> kSpecial = MakeSpecial();

}  // namespace

size_t RuneCount(std::string_view s) {
  size_t n = 0;
  size_t i = 0;
  while (i < s.size()) {
    // Plain ASCII, the common case, counts eight bytes at a time.
    while (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      if (const uint64_t high = w & 0x8080808080808080ull; high != 0) {
        if constexpr (std::endian::native == std::endian::little) {
          const size_t ascii = static_cast<size_t>(std::countr_zero(high)) / 8;
          i += ascii;
          n += ascii;
        }
        break;
      }
      i += 8;
      n += 8;
    }
    if (i == s.size()) break;
    size_t len = 1;
    if (static_cast<unsigned char>(s[i]) >= 0x80) util::DecodeRune(s, i, &len);
    i += len;
    ++n;
  }
  return n;
}

struct Tabwriter::Scratch {
  std::string buf;
  std::vector<Cell> cells;
  std::vector<uint32_t> line_starts;
  std::vector<int> widths;
};

BufferPool<Tabwriter::Scratch>& Tabwriter::ScratchPool() {
  static BufferPool<Scratch> pool;
  return pool;
}

Tabwriter::Tabwriter(std::string* out, TabwriterOptions options) : out_(out), options_(options), keep_(out->size()) {
  // Reuse the buffers of an earlier writer.
  Scratch s = ScratchPool().Take();
  buf_.swap(s.buf);
  cells_.swap(s.cells);
  line_starts_.swap(s.line_starts);
  widths_.swap(s.widths);
  buf_.clear();
  cells_.clear();
  line_starts_.clear();
  widths_.clear();
  line_starts_.push_back(0);
}

Tabwriter::~Tabwriter() {
  // Very large buffers are not worth keeping.
  constexpr size_t kKeep = size_t{64} << 20;
  if (buf_.capacity() > kKeep) return;
  Scratch s;
  s.buf.swap(buf_);
  s.cells.swap(cells_);
  s.line_starts.swap(line_starts_);
  s.widths.swap(widths_);
  ScratchPool().Give(std::move(s));
}

void Tabwriter::CountNewWidth() {
  cell_.width += static_cast<int32_t>(RuneCount(std::string_view(buf_).substr(counted_)));
  counted_ = buf_.size();
}

void Tabwriter::EndEscape() {
  CountWidth();
  // Without stripping, the two escape bytes are in the text but not in the width.
  if (!(options_.flags & kStripEscape)) cell_.width -= 2;
  cell_.fixed = static_cast<uint32_t>(buf_.size() - cell_begin_);
  cell_.opaque = true;
  in_escape_ = false;
}

size_t Tabwriter::TerminateCell(bool htab) {
  cell_.htab = htab;
  cell_.size = static_cast<uint32_t>(buf_.size() - cell_begin_);
  cells_.push_back(cell_);
  cell_ = Cell{};
  cell_begin_ = buf_.size();
  return cells_.size() - line_starts_.back();
}

void Tabwriter::Write(std::string_view text) {
  const bool strip = options_.flags & kStripEscape;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (in_escape_) {
      size_t end = text.find(kTabwriterEscape, i);
      if (end == std::string_view::npos) {
        buf_.append(text.substr(i));
        return;
      }
      buf_.append(text.substr(i, end - i));
      if (!strip) buf_.push_back(kTabwriterEscape);
      EndEscape();
      i = end + 1;
      continue;
    }
    size_t j = i;
    unsigned char seen = 0;  // the bits of every byte of the run
    // Eight bytes at a time while none is a control byte or an escape.
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    uint64_t words = 0;
    while (j + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, text.data() + j, 8);
      const uint64_t below_blank = (w - kOnes * 0x20) & ~w & kHighs;
      const uint64_t escape = (~w - kOnes) & w & kHighs;
      if ((below_blank | escape) != 0) break;
      words |= w;
      j += 8;
    }
    if ((words & kHighs) != 0) seen = 0x80;
    while (j < n && !kSpecial[static_cast<unsigned char>(text[j])]) {
      seen |= static_cast<unsigned char>(text[j]);
      ++j;
    }
    // An ASCII run after counted text is as wide as it is long.
    const bool counted = counted_ == buf_.size() && seen < 0x80;
    buf_.append(text.substr(i, j - i));
    if (counted) {
      cell_.width += static_cast<int32_t>(j - i);
      counted_ = buf_.size();
    }
    if (j == n) return;
    const char c = text[j];
    i = j + 1;
    if (c == kTabwriterEscape) {
      CountWidth();
      if (!strip) buf_.push_back(kTabwriterEscape);
      in_escape_ = true;
      continue;
    }
    CountWidth();
    size_t ncells = TerminateCell(c == '\t');
    if (c == '\n' || c == '\f') {
      line_starts_.push_back(static_cast<uint32_t>(cells_.size()));
      // A single cell never joins a column, so such a line closes them all.
      if (c == '\f' || ncells == 1) FlushLines();
    }
  }
}

void Tabwriter::Flush() {
  if (buf_.size() > cell_begin_) {
    if (in_escape_) EndEscape();
    CountWidth();
    TerminateCell(false);
  }
  FlushLines();
  TrimEnd();
}

void Tabwriter::FlushLines() {
  if (line_starts_.size() == 2 && cells_.size() == 1 && (whole_ != nullptr || cell_begin_ == buf_.size())) {
    // Only a line of a single cell (the commonest case): written as it is.
    WriteCell(cells_[0], 0);
    EndLine();
  } else {
    FormatBlock(0, 0, line_starts_.size());
  }
  buf_.clear();
  cells_.clear();
  line_starts_.assign(1, 0);
  widths_.clear();
  cell_ = Cell{};
  cell_begin_ = counted_ = 0;
  in_escape_ = false;
}

// Lines line0..line1 share the columns in widths_. Each run of lines with a
// cell in the next column opens that column, sized by its widest cell, and
// is laid out the same way one column further. The open runs are kept in
// runs_ rather than on the call stack: a line may have any number of cells.
size_t Tabwriter::FormatBlock(size_t pos, size_t line0, size_t line1) {
  const size_t base = widths_.size();
  runs_.clear();
  runs_.push_back({line0, line1, line0});
  while (!runs_.empty()) {
    Run& r = runs_.back();
    const size_t column = widths_.size();
    const auto has_cell = [&](size_t line) { return LineBegin(line) + column + 1 < LineEnd(line); };
    while (r.next < r.end && !has_cell(r.next)) ++r.next;
    if (r.next == r.end) {
      // The rest of the run has no cell in this column: written as it is.
      pos = WriteLines(pos, r.begin, r.end);
      runs_.pop_back();
      if (widths_.size() > base) widths_.pop_back();
      continue;
    }
    pos = WriteLines(pos, r.begin, r.next);
    const size_t first = r.next;
    int width = options_.min_width;
    bool discardable = true;
    size_t line = first;
    for (; line < r.end && has_cell(line); ++line) {
      const Cell& c = cells_[LineBegin(line) + column];
      width = std::max(width, c.width + options_.padding);
      if (c.width > 0 || c.htab) discardable = false;
    }
    if (discardable && (options_.flags & kDiscardEmptyColumns)) width = 0;
    r.begin = r.next = line;
    widths_.push_back(width);
    runs_.push_back({first, line, first});  // invalidates r
  }
  return pos;
}

size_t Tabwriter::WriteLines(size_t pos, size_t line0, size_t line1) {
  for (size_t line = line0; line < line1; ++line) {
    bool use_tabs = options_.flags & kTabIndent;
    const size_t begin = LineBegin(line), end = LineEnd(line);
    for (size_t k = begin; k < end; ++k) {
      const Cell& c = cells_[k];
      const size_t j = k - begin;
      if (c.size > 0 || c.opaque) {
        if (Shown(c) > 0) use_tabs = false;
        WriteCell(c, pos);
      }
      pos += c.size + gap_;
      if (j < widths_.size()) WritePadding(c.width, widths_[j], use_tabs);
    }
    // The last buffered line has no line break yet.
    if (line + 1 < line_starts_.size()) EndLine();
  }
  return pos;
}

void Tabwriter::WriteCell(const Cell& c, size_t pos) {
  const char* p = Buffered() + pos;
  const size_t start = out_->size();
  size_t fixed = c.fixed;
  if (c.esc == 2 && (options_.flags & kStripEscape)) {
    // One opaque text, the commonest: before it, in it, after it.
    const size_t close = c.fixed - 1;
    if (c.open > 0) out_->append(p, c.open);
    out_->append(p + c.open + 1, close - c.open - 1);
    if (c.size > c.fixed) out_->append(p + c.fixed, c.size - c.fixed);
    fixed -= 2;
  } else if (c.esc > 0 && (options_.flags & kStripEscape)) {
    // A whole text's cell: its escape bytes are dropped here.
    const char* const end = p + c.size;
    for (;;) {
      const char* q = static_cast<const char*>(std::memchr(p, kTabwriterEscape, static_cast<size_t>(end - p)));
      if (q == nullptr) q = end;
      out_->append(p, static_cast<size_t>(q - p));
      if (q == end) break;
      p = q + 1;
    }
    fixed -= c.esc;  // all of them come before the end of the last opaque text
  } else {
    out_->append(p, c.size);
  }
  if (options_.flags & kTrimLineEnds) {
    // What stays: the opaque text, and the plain text up to its last byte
    // that is not a blank or a tab.
    const char* o = out_->data();
    size_t end = out_->size();
    const size_t floor = start + fixed;
    while (end > floor && (o[end - 1] == ' ' || o[end - 1] == '\t')) --end;
    if (end > start || c.opaque) keep_ = end;
  }
}

void Tabwriter::EndLine() {
  TrimEnd();
  out_->push_back('\n');
  keep_ = out_->size();
}

void Tabwriter::WritePadding(int text_width, int cell_width, bool use_tabs) {
  if (options_.pad_char == '\t' || use_tabs) {
    const int tw = options_.tab_width;
    if (tw <= 0) return;
    cell_width = (cell_width + tw - 1) / tw * tw;
    const int n = cell_width - text_width;
    if (n > 0 && n <= tw) {
      out_->push_back('\t');
    } else if (n > 0) {
      out_->append(static_cast<size_t>((n + tw - 1) / tw), '\t');
    }
    return;
  }
  if (cell_width > text_width) {
    out_->append(static_cast<size_t>(cell_width - text_width), options_.pad_char);
    if (options_.pad_char != ' ') keep_ = out_->size();
  }
}

void Tabwriter::WriteWhole(std::string_view text) {
  const char* const s = text.data();
  const size_t n = text.size();
  whole_ = s;
  gap_ = 1;  // the byte that ends each cell stays in the text
  block_ = 0;
  size_t cell = 0;  // where the current cell starts
  size_t i = 0;
  while (i < n) {
    // The next control byte or escape, eight bytes at a time first.
    size_t j = i;
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    while (j + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + j, 8);
      const uint64_t below_blank = (w - kOnes * 0x20) & ~w & kHighs;
      const uint64_t escape = (~w - kOnes) & w & kHighs;
      if ((below_blank | escape) != 0) break;
      j += 8;
    }
    while (j < n && !kSpecial[static_cast<unsigned char>(s[j])]) ++j;
    if (j == n) break;
    const char c = s[j];
    if (c == kTabwriterEscape) {
      // Opaque text, to the next escape (or the end).
      if (cell_.esc == 0) cell_.open = static_cast<uint32_t>(j - cell);
      cell_.opaque = true;
      const void* e = std::memchr(s + j + 1, kTabwriterEscape, n - j - 1);
      if (e == nullptr) {
        ++cell_.esc;
        cell_.fixed = static_cast<uint32_t>(n - cell);
        break;
      }
      const size_t close = static_cast<size_t>(static_cast<const char*>(e) - s);
      cell_.esc += 2;
      cell_.fixed = static_cast<uint32_t>(close + 1 - cell);
      i = close + 1;
      continue;
    }
    cell_.size = static_cast<uint32_t>(j - cell);
    if (c == '\t' || c == '\v') {
      // Only a cell ended by a tab may join a column: the others need no width.
      cell_.htab = c == '\t';
      cell_.width = static_cast<int32_t>(RuneCount(text.substr(cell, j - cell)) - cell_.esc);
      cells_.push_back(cell_);
    } else if (cells_.empty()) {
      // A line of one cell with nothing buffered before it: written at once.
      WriteCell(cell_, cell - block_);
      EndLine();
      block_ = j + 1;
    } else {
      cells_.push_back(cell_);
      const size_t ncells = cells_.size() - line_starts_.back();
      line_starts_.push_back(static_cast<uint32_t>(cells_.size()));
      if (c == '\f' || ncells == 1) {
        FlushLines();
        block_ = j + 1;
      }
    }
    cell_ = Cell{};
    cell = i = j + 1;
  }
  cell_.size = static_cast<uint32_t>(n - cell);
  if (Shown(cell_) > 0) {  // the last line, unterminated
    cells_.push_back(cell_);
  }
  cell_ = Cell{};
  FlushLines();
  TrimEnd();
}

std::string AlignCells(std::string_view text, const TabwriterOptions& options) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  Tabwriter tw(&out, options);
  tw.WriteWhole(text);
  return out;
}

}  // namespace smelter::gofmt
