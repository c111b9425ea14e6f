#include "private/gofmt/doc_comment.h"

#include <algorithm>
#include <cstdint>

#include "private/util/unicode_class.h"

namespace smelter::gofmt {
namespace {

using Lines = std::vector<std::string_view>;

// Without the white space at either end, Unicode white space included.
std::string_view TrimSpace(std::string_view s) { return util::TrimGoSpaceRight(util::TrimGoSpaceLeft(s)); }

bool IsBlank(std::string_view s) { return TrimSpace(s).empty(); }
bool IsIndented(std::string_view s) { return !s.empty() && (s[0] == ' ' || s[0] == '\t'); }

std::string_view LeadingSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(0, i);
}

// The longest common prefix of the leading space of the non-blank lines.
std::string_view CommonIndent(const Lines& lines, size_t from, size_t to) {
  std::string_view prefix;
  bool first = true;
  for (size_t i = from; i < to; ++i) {
    if (lines[i].empty()) continue;
    std::string_view lead = LeadingSpace(lines[i]);
    if (first) {
      prefix = lead;
      first = false;
      continue;
    }
    size_t n = 0;
    while (n < prefix.size() && n < lead.size() && prefix[n] == lead[n]) ++n;
    prefix = prefix.substr(0, n);
  }
  return prefix;
}

// A list item's start: a bullet (* + - or U+2022) or a number followed by
// '.' or ')', then a blank or tab and text. Fills the number ("" for a
// bullet) and the text after the marker.
bool ListMarker(std::string_view line, std::string_view* number, std::string_view* text) {
  std::string_view s = line.substr(LeadingSpace(line).size());
  size_t n = 0;
  if (!s.empty() && (s[0] == '*' || s[0] == '+' || s[0] == '-')) {
    n = 1;
    *number = {};
  } else if (s.compare(0, 3, "\xe2\x80\xa2") == 0) {
    n = 3;
    *number = {};
  } else {
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0 || n >= s.size() || (s[n] != '.' && s[n] != ')')) return false;
    *number = s.substr(0, n);
    ++n;
  }
  if (n >= s.size() || (s[n] != ' ' && s[n] != '\t')) return false;
  std::string_view rest = TrimSpace(s.substr(n));
  if (rest.empty()) return false;
  *text = rest;
  return true;
}

bool IsListMarker(std::string_view line) {
  std::string_view number, text;
  return ListMarker(line, &number, &text);
}

// "# Title": the text of a heading line, or empty.
std::string_view HeadingText(std::string_view line) {
  if (line.size() < 2 || line[0] != '#' || (line[1] != ' ' && line[1] != '\t')) return {};
  return TrimSpace(line.substr(1));
}

// The start of the last character of s.
size_t LastRuneStart(std::string_view s) {
  size_t i = s.size() - 1;
  for (int k = 0; k < 3 && i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80; ++k) --i;
  return i;
}

// The old, implicit heading: a line that starts with a capital letter, ends
// with a letter or digit, and has no punctuation but parentheses, commas,
// "'s" and '.' inside a word.
bool IsOldHeading(std::string_view line) {
  if (line.empty() || IsIndented(line)) return false;
  size_t len;
  int32_t first = util::DecodeRune(line, 0, &len);
  if (!util::IsGoUpper(first)) return false;
  int32_t last = util::DecodeRune(line, LastRuneStart(line), &len);
  if (last < 0 || !(util::IsGoLetter(last) || util::IsGoDigit(last))) {
    return false;
  }
  static constexpr std::string_view kBad[] = {";", ":", "!", "?", "+",  "*",        "/", "=",        "[",
                                              "]", "{", "}", "_", "^",  "\xc2\xb0", "&", "\xc2\xa7", "~",
                                              "%", "#", "@", "<", "\"", ">",        "\\"};
  for (std::string_view b : kBad) {
    if (line.find(b) != std::string_view::npos) return false;
  }
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\'') {
      if (i + 1 >= line.size() || line[i + 1] != 's' || (i + 2 < line.size() && line[i + 2] != ' ')) return false;
    } else if (line[i] == '.') {
      if (i + 1 >= line.size() || line[i + 1] == ' ') return false;
    }
  }
  return true;
}

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool KnownScheme(std::string_view s) {
  static constexpr std::string_view kSchemes[] = {"http", "https", "ftp", "ftps", "file", "gopher", "mailto", "nntp"};
  for (std::string_view k : kSchemes) {
    if (s == k) return true;
  }
  return false;
}

struct LinkDef {
  std::string_view text;
  std::string_view url;
  bool used = false;
};

// "[Text]: URL" with a known scheme.
bool ParseLinkDef(std::string_view line, LinkDef* def) {
  if (line.empty() || line[0] != '[') return false;
  size_t close = line.find("]:");
  if (close == std::string_view::npos || close + 3 >= line.size() ||
      (line[close + 2] != ' ' && line[close + 2] != '\t')) {
    return false;
  }
  std::string_view url = TrimSpace(line.substr(close + 3));
  size_t sep = url.find("://");
  if (sep == std::string_view::npos || sep == 0) return false;
  std::string_view scheme = url.substr(0, sep);
  for (char c : scheme) {
    if (!IsSchemeChar(c)) return false;
  }
  if (!KnownScheme(scheme)) return false;
  def->text = line.substr(1, close - 1);
  def->url = url;
  return true;
}

enum class Kind { kParagraph, kHeading, kCode, kList };

struct Item {
  std::string_view number;  // empty in a bullet list
  std::vector<std::vector<std::string_view>> paragraphs;
};

struct Block {
  Kind kind = Kind::kParagraph;
  std::vector<std::string_view> lines;  // paragraph, heading (one), code
  std::string_view code_indent;         // code: the indentation to remove
  std::vector<Item> items;              // list
  bool force_blank_before = false;
  bool force_blank_between = false;

  bool BlankBetween() const {
    if (force_blank_between) return true;
    for (const Item& it : items) {
      if (it.paragraphs.size() > 1) return true;
    }
    return false;
  }
  bool BlankBefore() const { return force_blank_before || BlankBetween(); }
};

class DocParser {
 public:
  explicit DocParser(Lines lines) : lines_(std::move(lines)), n_(lines_.size()) {}

  void Parse() {
    size_t i = 0;
    while (i < n_) {
      if (lines_[i].empty()) {
        ++i;
        continue;
      }
      bool blank_before = i > 0 && lines_[i - 1].empty();
      if (IsIndented(lines_[i])) {
        size_t j = CloseBrace(IndentedEnd(i));
        AddIndented(i, j, blank_before);
        i = j;
        continue;
      }
      size_t j = i;
      while (j < n_ && !lines_[j].empty() && !IsIndented(lines_[j])) ++j;
      if (j < n_ && IsIndented(lines_[j])) {
        std::string_view last = lines_[j - 1];
        if (IsListMarker(last) && !IsListMarker(lines_[j])) {
          // A list item written unindented, its continuation lines indented.
          // More unindented items may follow, up to the first blank line.
          size_t k = j;
          for (;;) {
            size_t from = k;
            size_t end = IndentedEnd(k);
            k = CloseBrace(end);
            if (k != end) break;  // a closing brace ends the list
            bool blank = false;
            for (size_t m = from; m < k && !blank; ++m) blank = lines_[m].empty();
            if (blank) break;
            if (k < n_ && !lines_[k].empty() && !IsIndented(lines_[k]) && IsListMarker(lines_[k])) {
              ++k;
              continue;
            }
            break;
          }
          // The unindented item lines just before belong to it too.
          size_t start = j - 1;
          while (start > i && IsListMarker(lines_[start - 1])) --start;
          AddText(i, start);
          AddList(start, k, blank_before && start == i);
          i = k;
          continue;
        }
        if (!last.empty() && (last.back() == '{' || last.back() == '\\') && !IsListMarker(lines_[j])) {
          // Code whose first line is not indented.
          AddText(i, j - 1);
          size_t k = CloseBrace(IndentedEnd(j));
          AddCode(j - 1, k);
          i = k;
          continue;
        }
      }
      AddText(i, j);
      i = j;
    }
  }

  std::vector<Block> blocks;
  std::vector<LinkDef> links;

 private:
  // The end of the indented (or blank) lines from i, trailing blank lines
  // left out.
  size_t IndentedEnd(size_t i) const {
    size_t j = i;
    while (j < n_ && (lines_[j].empty() || IsIndented(lines_[j]))) ++j;
    while (j > i && lines_[j - 1].empty()) --j;
    return j;
  }

  // Takes a line starting with '}' right after indented lines along.
  size_t CloseBrace(size_t j) const {
    if (j < n_ && !lines_[j].empty() && lines_[j][0] == '}') return j + 1;
    return j;
  }

  void AddIndented(size_t from, size_t to, bool blank_before) {
    if (IsListMarker(lines_[from])) {
      AddList(from, to, blank_before);
    } else {
      AddCode(from, to);
    }
  }

  void AddCode(size_t from, size_t to) {
    Block b;
    b.kind = Kind::kCode;
    b.code_indent = CommonIndent(lines_, from, to);
    for (size_t i = from; i < to; ++i) b.lines.push_back(lines_[i]);
    blocks.push_back(std::move(b));
  }

  void AddList(size_t from, size_t to, bool blank_before) {
    Block b;
    b.kind = Kind::kList;
    b.force_blank_before = blank_before;
    bool new_paragraph = false;
    for (size_t i = from; i < to; ++i) {
      std::string_view line = lines_[i];
      std::string_view number, text;
      if (line.empty()) {
        b.force_blank_between = true;
        new_paragraph = true;
      } else if (ListMarker(line, &number, &text) &&
                 (b.items.empty() || number.empty() == b.items.front().number.empty())) {
        // An item (markers of the other kind are text of the current one).
        Item item;
        item.number = number;
        item.paragraphs.push_back({text});
        b.items.push_back(std::move(item));
        new_paragraph = false;
      } else if (!b.items.empty()) {
        auto& paras = b.items.back().paragraphs;
        if (new_paragraph) paras.emplace_back();
        paras.back().push_back(TrimSpace(line));
        new_paragraph = false;
      }
    }
    blocks.push_back(std::move(b));
  }

  // Unindented lines [from, to): link definitions, a heading or a paragraph.
  void AddText(size_t from, size_t to) {
    if (from >= to) return;
    bool all_defs = true;
    for (size_t i = from; i < to && all_defs; ++i) {
      LinkDef def;
      all_defs = ParseLinkDef(lines_[i], &def);
    }
    if (all_defs) {
      for (size_t i = from; i < to; ++i) {
        LinkDef def;
        ParseLinkDef(lines_[i], &def);
        links.push_back(def);
      }
      return;
    }
    if (to == from + 1) {
      // A "# " heading is a line of text alone: no text line next to it.
      bool blank_before = from == 0 || lines_[from - 1].empty() || IsIndented(lines_[from - 1]);
      bool blank_after = to == n_ || lines_[to].empty() || IsIndented(lines_[to]);
      std::string_view line = lines_[from];
      std::string_view head = HeadingText(line);
      if (blank_before && blank_after && !head.empty()) {
        Block b;
        b.kind = Kind::kHeading;
        b.lines.push_back(head);
        blocks.push_back(std::move(b));
        return;
      }
      // An implicit heading: text before, a blank line after, then a line
      // that is not indented (another blank line will do).
      if (from > 0 && lines_[from - 1].empty() && to + 1 < n_ && lines_[to].empty() && !IsIndented(lines_[to + 1]) &&
          IsOldHeading(line)) {
        Block b;
        b.kind = Kind::kHeading;
        b.lines.push_back(line);
        blocks.push_back(std::move(b));
        return;
      }
    }
    Block b;
    b.kind = Kind::kParagraph;
    for (size_t i = from; i < to; ++i) b.lines.push_back(lines_[i]);
    blocks.push_back(std::move(b));
  }

  Lines lines_;
  size_t n_;
};

Lines SplitLines(std::string_view text);

// The text of a paragraph, its lines joined by "\n", with "``" and "''"
// made typographic double quotes. Three or more backquotes stay as written
// (Markdown fences written by mistake), together with what the scan passes
// over from there: it goes on while the character that lies as far past the
// run's start as the scan is from the paragraph's start is a backquote (so
// what stays depends on where the run is, as it does in gofmt).
std::string InlineText(const std::vector<std::string_view>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) s.push_back('\n');
    s.append(lines[i]);
  }
  if (s.find_first_of("`'") == std::string::npos) return s;
  std::string out;
  out.reserve(s.size() + 8);
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    if (s[i] == '`' && i + 1 < n && s[i + 1] == '`') {
      if (i + 2 < n && s[i + 2] == '`') {
        size_t p = i, j = i + 3;
        while (j < n - p && s[p + j] == '`') ++j;
        out.append(s, p, j - p);
        i = j;
        continue;
      }
      out.append("\xe2\x80\x9c");
      i += 2;
    } else if (s[i] == '\'' && i + 1 < n && s[i + 1] == '\'') {
      out.append("\xe2\x80\x9d");
      i += 2;
    } else {
      out.push_back(s[i]);
      ++i;
    }
  }
  return out;
}

// Link texts compare with their runs of white space as one blank.
std::string NormalizeSpace(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

// Marks the link definitions that the text's "[Text]" references use.
void MarkUsed(const std::vector<std::string_view>& lines, std::vector<LinkDef>* links) {
  if (links->empty()) return;
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text.append(lines[i]);
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '[') continue;
    size_t j = i + 1;
    while (j < text.size() && text[j] != ']' && text[j] != '[') ++j;
    if (j >= text.size() || text[j] != ']') continue;
    std::string key = NormalizeSpace(std::string_view(text).substr(i + 1, j - i - 1));
    for (LinkDef& d : *links) {
      if (NormalizeSpace(d.text) == key) {
        d.used = true;
        break;
      }
    }
    i = j;
  }
}

Lines SplitLines(std::string_view text) {
  Lines lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// "//" directives: //line, //extern, //export and //word:word.
bool IsDirective(std::string_view c) {
  if (c.substr(0, 2) != "//") return false;
  c.remove_prefix(2);
  if (c.substr(0, 5) == "line " || c.substr(0, 7) == "extern " || c.substr(0, 7) == "export ") return true;
  size_t colon = c.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= c.size()) return false;
  for (size_t i = 0; i <= colon + 1; ++i) {
    if (i == colon) continue;
    char b = c[i];
    if (!((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))) return false;
  }
  return true;
}

}  // namespace

std::string CanonicalDocText(std::string_view text) {
  Lines lines = SplitLines(text);
  // The indentation that all lines share (lines of only white space count
  // too) is removed first.
  std::string_view indent = CommonIndent(lines, 0, lines.size());
  for (std::string_view& l : lines) {
    if (!l.empty()) l.remove_prefix(indent.size());
    if (IsBlank(l)) l = {};
  }
  // Blank lines at the start and the end are nothing (an implicit heading
  // needs text before it and something after it).
  size_t lead = 0;
  while (lead < lines.size() && lines[lead].empty()) ++lead;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lead));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  DocParser p(std::move(lines));
  p.Parse();

  for (const Block& b : p.blocks) {
    if (b.kind == Kind::kParagraph || b.kind == Kind::kHeading) MarkUsed(b.lines, &p.links);
    for (const Item& it : b.items) {
      for (const auto& para : it.paragraphs) MarkUsed(para, &p.links);
    }
  }

  std::string out;
  out.reserve(text.size() + 16);
  for (size_t bi = 0; bi < p.blocks.size(); ++bi) {
    const Block& b = p.blocks[bi];
    if (bi > 0 && !(b.kind == Kind::kList && !b.BlankBefore())) out.push_back('\n');
    switch (b.kind) {
      case Kind::kParagraph:
        out.append(InlineText(b.lines));
        out.push_back('\n');
        break;
      case Kind::kHeading:
        out.append("# ");
        out.append(b.lines[0]);  // quotes stay as written in headings
        out.push_back('\n');
        break;
      case Kind::kCode:
        for (std::string_view l : b.lines) {
          if (!l.empty()) {
            out.push_back('\t');
            out.append(l.substr(b.code_indent.size()));
          }
          out.push_back('\n');
        }
        break;
      case Kind::kList: {
        bool between = b.BlankBetween();
        for (size_t ii = 0; ii < b.items.size(); ++ii) {
          const Item& it = b.items[ii];
          if (ii > 0 && between) out.push_back('\n');
          for (size_t pi = 0; pi < it.paragraphs.size(); ++pi) {
            if (pi > 0) out.push_back('\n');
            std::string text = InlineText(it.paragraphs[pi]);
            Lines para = SplitLines(text);
            for (size_t li = 0; li < para.size(); ++li) {
              if (pi == 0 && li == 0) {
                if (it.number.empty()) {
                  out.append("  - ");
                } else {
                  out.push_back(' ');
                  out.append(it.number);
                  out.append(". ");
                }
              } else {
                out.append("    ");
              }
              out.append(para[li]);
              out.push_back('\n');
            }
          }
        }
        break;
      }
    }
  }
  for (int pass = 0; pass < 2; ++pass) {
    bool want_used = pass == 0;
    bool first = true;
    for (const LinkDef& d : p.links) {
      if (d.used != want_used) continue;
      if (first) out.push_back('\n');  // even with no text before
      first = false;
      out.push_back('[');
      out.append(d.text);
      out.append("]: ");
      out.append(d.url);
      out.push_back('\n');
    }
  }
  return out;
}

bool RewriteDocComment(const std::vector<std::string_view>& comments, std::vector<std::string>* out) {
  if (comments.empty()) return false;
  bool block = comments[0].substr(0, 2) == "/*";
  std::string text;
  std::vector<std::string_view> directives;
  if (block) {
    if (comments.size() != 1) return false;
    std::string_view c = comments[0];
    if (c.size() < 4) return false;
    std::string_view inner = c.substr(2, c.size() - 4);
    // A single line, or lines that all start with '*' after the first,
    // stay as written.
    size_t nl = c.find('\n');
    if (nl == std::string_view::npos) return false;
    bool stars = true;
    for (std::string_view l : SplitLines(c.substr(nl + 1))) {
      std::string_view t = l.substr(LeadingSpace(l).size());
      if (t.empty() || t[0] != '*') {
        stars = false;
        break;
      }
    }
    if (stars) return false;
    text.assign(inner);
    text.push_back('\n');
  } else {
    bool any_text = false;
    for (std::string_view c : comments) {
      if (c.substr(0, 2) != "//") return false;
      if (IsDirective(c)) {
        directives.push_back(c);
        continue;
      }
      any_text = true;
      std::string_view t = c.substr(2);
      if (!t.empty() && t[0] == ' ') t.remove_prefix(1);
      text.append(t);
      text.push_back('\n');
    }
    if (!any_text) return false;
  }
  std::string canon = CanonicalDocText(text);
  out->clear();
  if (block) {
    out->push_back("/*\n" + canon + "*/");
    return true;
  }
  for (std::string_view line : SplitLines(canon)) {
    if (line.empty()) {
      out->emplace_back("//");
    } else if (line[0] == '\t') {
      out->push_back("//" + std::string(line));
    } else {
      out->push_back("// " + std::string(line));
    }
  }
  if (!directives.empty()) {
    out->emplace_back("//");
    for (std::string_view d : directives) out->emplace_back(d);
  }
  return true;
}

}  // namespace smelter::gofmt
