#include "private/gofmt/tabwriter.h"

#include "private/gofmt/buffer_pool.h"
#include "private/util/unicode_class.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

namespace {

// The aligner of one text: its cells are read where they stand in the text,
// a block of lines at a time.
class Aligner {
 public:
  Aligner(std::string* out, const TabwriterOptions& options);
  ~Aligner();
  Aligner(const Aligner&) = delete;
  Aligner& operator=(const Aligner&) = delete;

  // Aligns the whole text, which must outlive the aligner.
  void AlignWhole(std::string_view text);

 private:
  struct Cell {
    uint32_t size = 0;    // bytes of its text
    int32_t width = 0;    // runes (only of cells ended by a tab)
    uint32_t fixed = 0;   // bytes up to the end of its last opaque text, if any
    uint32_t esc = 0;     // escape bytes in its text
    uint32_t open = 0;    // where the first of them is
    bool htab = false;    // terminated by a horizontal tab
    bool opaque = false;  // holds opaque text
  };

  // Buffers kept from one aligner to the next (their capacity).
  struct Scratch {
    std::vector<Cell> cells;
    std::vector<uint32_t> line_starts;
    std::vector<int> widths;
  };
  static BufferPool<Scratch>& ScratchPool() {
    static BufferPool<Scratch> pool;
    return pool;
  }

  void FlushLines();
  size_t FormatBlock(size_t pos, size_t line0, size_t line1);
  size_t WriteLines(size_t pos, size_t line0, size_t line1);
  void WritePadding(int text_width, int cell_width, bool use_tabs);
  // The bytes of c's text that the output shows.
  size_t Shown(const Cell& c) const { return (options_.flags & kStripEscape) ? c.size - c.esc : c.size; }
  // Appends the text of c, which starts at pos of the buffered lines.
  void WriteCell(const Cell& c, size_t pos);
  // Ends an output line (trimmed with kTrimLineEnds).
  void EndLine();
  void TrimEnd() {
    if (options_.flags & kTrimLineEnds) out_->resize(keep_);
  }
  // The text of the buffered lines.
  const char* Buffered() const { return whole_ + block_; }
  size_t LineBegin(size_t line) const { return line_starts_[line]; }
  size_t LineEnd(size_t line) const { return line + 1 < line_starts_.size() ? line_starts_[line + 1] : cells_.size(); }

  std::string* out_;
  TabwriterOptions options_;
  std::vector<Cell> cells_;            // terminated cells, line after line
  std::vector<uint32_t> line_starts_;  // first cell of each buffered line
  std::vector<int> widths_;            // widths of the open columns
  // A run of lines that FormatBlock() lays out: begin..end, of which those
  // before next are written.
  struct Run {
    size_t begin, end, next;
  };
  std::vector<Run> runs_;        // one for each open column, and the block's own
  const char* whole_ = nullptr;  // the text
  size_t block_ = 0;             // where its buffered lines start
  size_t keep_ = 0;              // out_ bytes kept whatever follows on their line
};

Aligner::Aligner(std::string* out, const TabwriterOptions& options) : out_(out), options_(options), keep_(out->size()) {
  // Reuse the buffers of an earlier aligner.
  Scratch s = ScratchPool().Take();
  cells_.swap(s.cells);
  line_starts_.swap(s.line_starts);
  widths_.swap(s.widths);
  cells_.clear();
  line_starts_.clear();
  widths_.clear();
  line_starts_.push_back(0);
}

Aligner::~Aligner() {
  // Very large buffers are not worth keeping.
  constexpr size_t kKeep = size_t{64} << 20;
  if (cells_.capacity() * sizeof(Cell) > kKeep) return;
  Scratch s;
  s.cells.swap(cells_);
  s.line_starts.swap(line_starts_);
  s.widths.swap(widths_);
  ScratchPool().Give(std::move(s));
}

void Aligner::FlushLines() {
  if (line_starts_.size() == 2 && cells_.size() == 1) {
    // Only a line of a single cell (the commonest case): written as it is.
    WriteCell(cells_[0], 0);
    EndLine();
  } else {
    FormatBlock(0, 0, line_starts_.size());
  }
  cells_.clear();
  line_starts_.assign(1, 0);
  widths_.clear();
}

// Lines line0..line1 share the columns in widths_. Each run of lines with a
// cell in the next column opens that column, sized by its widest cell, and
// is laid out the same way one column further. The open runs are kept in
// runs_ rather than on the call stack: a line may have any number of cells.
size_t Aligner::FormatBlock(size_t pos, size_t line0, size_t line1) {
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

size_t Aligner::WriteLines(size_t pos, size_t line0, size_t line1) {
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
      pos += c.size + 1;  // the byte that ends the cell stays in the text
      if (j < widths_.size()) WritePadding(c.width, widths_[j], use_tabs);
    }
    // The last buffered line has no line break yet.
    if (line + 1 < line_starts_.size()) EndLine();
  }
  return pos;
}

void Aligner::WriteCell(const Cell& c, size_t pos) {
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
    // Several opaque texts: their escape bytes are dropped here.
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

void Aligner::EndLine() {
  TrimEnd();
  out_->push_back('\n');
  keep_ = out_->size();
}

void Aligner::WritePadding(int text_width, int cell_width, bool use_tabs) {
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

void Aligner::AlignWhole(std::string_view text) {
  const char* const s = text.data();
  const size_t n = text.size();
  whole_ = s;
  block_ = 0;
  size_t cell = 0;  // where the current cell starts
  Cell current;     // the cell being read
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
      if (current.esc == 0) current.open = static_cast<uint32_t>(j - cell);
      current.opaque = true;
      const void* e = std::memchr(s + j + 1, kTabwriterEscape, n - j - 1);
      if (e == nullptr) {
        ++current.esc;
        current.fixed = static_cast<uint32_t>(n - cell);
        break;
      }
      const size_t close = static_cast<size_t>(static_cast<const char*>(e) - s);
      current.esc += 2;
      current.fixed = static_cast<uint32_t>(close + 1 - cell);
      i = close + 1;
      continue;
    }
    current.size = static_cast<uint32_t>(j - cell);
    if (c == '\t' || c == '\v') {
      // Only a cell ended by a tab may join a column: the others need no width.
      current.htab = c == '\t';
      current.width = static_cast<int32_t>(RuneCount(text.substr(cell, j - cell)) - current.esc);
      cells_.push_back(current);
    } else if (cells_.empty()) {
      // A line of one cell with nothing buffered before it: written at once.
      WriteCell(current, cell - block_);
      EndLine();
      block_ = j + 1;
    } else {
      cells_.push_back(current);
      const size_t ncells = cells_.size() - line_starts_.back();
      line_starts_.push_back(static_cast<uint32_t>(cells_.size()));
      if (c == '\f' || ncells == 1) {
        FlushLines();
        block_ = j + 1;
      }
    }
    current = Cell{};
    cell = i = j + 1;
  }
  current.size = static_cast<uint32_t>(n - cell);
  if (Shown(current) > 0) {  // the last line, unterminated
    cells_.push_back(current);
  }
  FlushLines();
  TrimEnd();
}

}  // namespace

std::string AlignCells(std::string_view text, const TabwriterOptions& options) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  Aligner(&out, options).AlignWhole(text);
  return out;
}

}  // namespace smelter::gofmt
