// The printer's entry points.
#include "private/util/gofmt/printer.h"

#include "private/util/gofmt/printer_impl.h"
#include "private/util/gofmt/tabwriter.h"

namespace smelter::gofmt {

std::string PrintFile(const File& file, const PrintOptions& options) {
  printer_detail::Printer p(file, options);
  p.PrintWholeFile();
  return p.TakeOutput();
}

namespace {

// Drops the blanks and tabs that end a line (not those inside escaped text,
// which the tabwriter has already unbracketed: it only ever leaves text, so
// escaped runs are stripped of their markers here too).
std::string TrimLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pending = 0;  // start in `out` of trailing blanks not yet known to stay
  bool in_escape = false;
  for (char c : text) {
    if (c == kTabwriterEscape) {
      in_escape = !in_escape;
      pending = out.size();
      continue;
    }
    if (in_escape) {
      out += c;
      pending = out.size();
      continue;
    }
    if (c == ' ' || c == '\t') {
      out += c;
      continue;
    }
    if (c == '\n' || c == '\f') {
      out.resize(pending);
      out += '\n';
      pending = out.size();
      continue;
    }
    out += c;
    pending = out.size();
  }
  out.resize(pending);
  return out;
}

}  // namespace

std::string LayoutFile(const File& file, const PrintOptions& options) {
  std::string printed = PrintFile(file, options);
  TabwriterOptions tw;  // minwidth 0, tabwidth 8, padding 1, blanks, tab indent
  std::string aligned = AlignCells(printed, tw);
  return TrimLines(aligned);
}

}  // namespace smelter::gofmt
