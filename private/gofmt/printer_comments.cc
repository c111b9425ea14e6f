// Placing comments between the items of the printer's stream.
#include <algorithm>
#include <string>
#include <vector>

#include "private/gofmt/doc_comment.h"
#include "private/gofmt/printer_impl.h"
#include "private/util/unicode_class.h"

namespace smelter::gofmt::printer_detail {
namespace {

bool IsLineComment(const Comment* c) { return CommentQueue::IsLineComment(c); }

// Without the white space at its end, Unicode white space included.
std::string_view TrimRight(std::string_view s) { return util::TrimGoSpaceRight(s); }

bool IsBlank(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// The longest common prefix of white space and '*'.
std::string_view CommonPrefix(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i] && (static_cast<unsigned char>(a[i]) <= ' ' || a[i] == '*')) {
    ++i;
  }
  return a.substr(0, i);
}

// Removes from the lines of a /* */ comment (but the first) the indentation
// they share, keeping a column of stars and the text's own indentation.
void StripCommonPrefix(std::vector<std::string>& lines) {
  if (lines.size() <= 1) return;
  std::string prefix;
  bool prefix_set = false;
  if (lines.size() > 2) {
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
      if (IsBlank(lines[i])) {
        lines[i].clear();
      } else {
        if (!prefix_set) {
          prefix = lines[i];
          prefix_set = true;
        }
        prefix = std::string(CommonPrefix(prefix, lines[i]));
      }
    }
  }
  if (!prefix_set) {
    const std::string& line = lines.back();
    prefix = std::string(CommonPrefix(line, line));
  }
  bool line_of_stars = false;
  if (size_t star = prefix.find('*'); star != std::string::npos) {
    prefix.resize(star);
    if (!prefix.empty() && prefix.back() == ' ') prefix.pop_back();
    line_of_stars = true;
  } else {
    const std::string& first = lines[0];
    if (IsBlank(std::string_view(first).substr(2))) {
      size_t i = prefix.size();
      for (int n = 0; n < 3 && i > 0 && prefix[i - 1] == ' '; ++n) --i;
      if (i == prefix.size() && i > 0 && prefix[i - 1] == '\t') --i;
      prefix.resize(i);
    } else {
      std::string suffix(first.size(), '\0');
      size_t n = 2;
      while (n < first.size() && static_cast<unsigned char>(first[n]) <= ' ') {
        suffix[n] = first[n];
        ++n;
      }
      if (n > 2 && suffix[2] == '\t') {
        suffix = suffix.substr(2, n - 2);
      } else {
        suffix[0] = suffix[1] = ' ';
        suffix.resize(n);
      }
      if (prefix.size() >= suffix.size() && prefix.compare(prefix.size() - suffix.size(), suffix.size(), suffix) == 0) {
        prefix.resize(prefix.size() - suffix.size());
      }
    }
  }
  std::string& last = lines.back();
  size_t close = last.find("*/");
  if (close == std::string::npos) close = last.size();
  if (IsBlank(std::string_view(last).substr(0, close))) {
    last = prefix + (line_of_stars ? " */" : "*/");
  } else {
    prefix = std::string(CommonPrefix(prefix, last));
  }
  for (size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].empty()) lines[i].erase(0, std::min(prefix.size(), lines[i].size()));
  }
}

}  // namespace

void Printer::NextComment() {
  comments_.Next([this](Position p) { return PosFor(p); });
}

int Printer::CommentSizeBefore(SrcPos next) {
  const CommentQueue::Cursor saved = comments_.Save();
  int size = 0;
  while (CommentBefore(next)) {
    for (const Comment* c : comments_.Group()->list) size += static_cast<int>(c->text.size());
    NextComment();
  }
  comments_.Restore(saved);
  return size;
}

void Printer::IntersperseComments(SrcPos next, Token tok, bool* wrote_newline, bool* dropped_ff) {
  const Comment* last = nullptr;
  std::vector<const Comment*> replaced;
  while (CommentBefore(next)) {
    auto write = [&](const Comment* c) {
      WriteCommentPrefix(PosFor(c->slash), next, last, tok);
      WriteComment(c);
      last = c;
    };
    if (options_.canonical_doc_comments && DocCommentReplacement(next, tok, &replaced)) {
      const Comment* original_end = comments_.Group()->list.back();
      if (replaced.empty()) {
        // Nothing left of it: keep the white space before it, and go on
        // from the token it preceded (no comment can come between).
        WriteCommentPrefix(PosFor(comments_.Group()->list.front()->slash), next, last, tok);
        pos_ = last_ = next;
        NextComment();
        WriteCommentSuffix(false, wrote_newline, dropped_ff);
        return;
      }
      for (const Comment* c : replaced) write(c);
      // Continue where the comments as written would have ended.
      pos_ = last_ = PosFor(original_end->end_);
      last = original_end;
    } else {
      for (const Comment* c : comments_.Group()->list) write(c);
    }
    NextComment();
  }
  if (last == nullptr) {
    WriteWhitespace(ws_.size());
    return;
  }
  bool needs_linebreak = false;
  if ((mode_ & kNoExtraBlank) == 0 && !IsLineComment(last) && LineFor(last->slash) == next.line &&
      tok != Token::kComma && (tok != Token::kRParen || prev_open_ == Token::kLParen) &&
      (tok != Token::kRBrack || prev_open_ == Token::kLBrack)) {
    if (ContainsLinebreak() && (mode_ & kNoExtraLinebreak) == 0 && level_ == 0) {
      needs_linebreak = true;
    } else {
      WriteByte(' ', 1);
    }
  }
  // A // comment ends its line; so does any comment before the end of the
  // file or before a closing brace.
  if (IsLineComment(last) || tok == Token::kEOF || (tok == Token::kRBrace && (mode_ & kNoExtraLinebreak) == 0)) {
    needs_linebreak = true;
  }
  WriteCommentSuffix(needs_linebreak, wrote_newline, dropped_ff);
}

bool Printer::DocCommentReplacement(SrcPos next, Token tok, std::vector<const Comment*>* out) {
  const auto& list = comments_.Group()->list;
  if (tok == Token::kEOF || out_.Measuring() || last_tok_ == Token::kImport) return false;
  if (PosFor(list.front()->slash).column != 1) return false;
  if (list.back()->end_.offset + 1 != next.offset) return false;
  std::vector<std::string_view> texts;
  texts.reserve(list.size());
  for (const Comment* c : list) texts.push_back(c->text);
  std::vector<std::string> rewritten;
  if (!RewriteDocComment(texts, &rewritten)) return false;
  if (rewritten.size() == texts.size() && std::equal(rewritten.begin(), rewritten.end(), texts.begin())) {
    return false;  // already canonical: printed as it is
  }
  out->clear();
  for (std::string& t : rewritten) out->push_back(comments_.Make(list.front()->slash, list.back()->end_, std::move(t)));
  return true;
}

void Printer::WriteCommentPrefix(SrcPos pos, SrcPos next, const Comment* prev, Token tok) {
  if (out_.empty()) return;  // the first thing written: no separation needed
  if (pos.IsValid() && pos.line == last_.line && (prev == nullptr || !IsLineComment(prev))) {
    // On the line of the previous item: separate with one blank or tab.
    bool has_sep = false;
    if (prev == nullptr) {
      // Write the white space up to the first that is no blank, cell
      // separator or indent (none at all if there is no such).
      size_t j = 0;
      for (size_t i = 0; i < ws_.size(); ++i) {
        Ws w = ws_[i];
        if (w == Ws::kBlank) {
          ws_[i] = Ws::kIgnore;  // blanks before a comment are dropped
          continue;
        }
        if (w == Ws::kVtab) {
          has_sep = true;  // a cell separator keeps commented fields aligned
          continue;
        }
        if (w == Ws::kIndent) continue;
        j = i;
        break;
      }
      WriteWhitespace(j);
    }
    if (!has_sep) {
      // Code after a /* */ comment on the same line: a blank; else a tab.
      WriteByte(pos.line == next.line ? ' ' : '\t', 1);
    }
    return;
  }
  // On a later line: at least one line break before it.
  bool dropped_linebreak = false;
  size_t j = 0;
  for (size_t i = 0; i < ws_.size(); ++i) {
    Ws w = ws_[i];
    if (w == Ws::kBlank || w == Ws::kVtab) {
      ws_[i] = Ws::kIgnore;
      continue;
    }
    if (w == Ws::kIndent) continue;
    if (w == Ws::kUnindent) {
      // All but the last unindent belong to the construct just closed; the
      // last one too if the comment sits in the column of the next token.
      if (i + 1 < ws_.size() && ws_[i + 1] == Ws::kUnindent) continue;
      if (tok != Token::kRBrace && pos.column == next.column) continue;
    }
    if (w == Ws::kNewline || w == Ws::kFormfeed) {
      ws_[i] = Ws::kIgnore;
      dropped_linebreak = prev == nullptr;
    }
    j = i;
    break;
  }
  WriteWhitespace(j);
  int n = 0;
  if (pos.IsValid() && last_.IsValid()) {
    n = pos.line - last_.line;
    if (n < 0) n = 0;
  }
  // At the top level keep a blank line that a dropped line break gave.
  if (indent_ == 0 && dropped_linebreak) ++n;
  if (n == 0 && prev != nullptr && IsLineComment(prev)) n = 1;
  if (n > 0) WriteByte('\f', std::min(n, kMaxNewlines));
}

void Printer::WriteComment(const Comment* c) {
  const std::string_view text = c->text;
  SrcPos pos = PosFor(c->slash);
  int saved_indent = indent_;
  int saved_base = options_.indent;
  // A //line directive in the first column stays there.
  bool directive = text.compare(0, 7, "//line ") == 0 && (!pos.IsValid() || pos.column == 1);
  if (directive) {
    indent_ = 0;
    options_.indent = 0;
  }
  if (IsLineComment(c)) {
    if (!out_.Measuring()) NoteBuildComment(text);
    WriteString(pos, TrimRight(text), true);
  } else {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) {
        lines.emplace_back(text.substr(start));
        break;
      }
      lines.emplace_back(text.substr(start, nl - start));
      start = nl + 1;
    }
    // A comment from the first column that is going to be indented: indent
    // its other lines alike so the result does not change when reformatted.
    if (pos.IsValid() && pos.column == 1 && indent_ > 0) {
      for (size_t i = 1; i < lines.size(); ++i) lines[i].insert(0, "   ");
    }
    StripCommonPrefix(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) {
        WriteByte('\f', 1);
        pos = pos_;
      }
      if (!lines[i].empty()) WriteString(pos, TrimRight(lines[i]), true);
    }
  }
  if (directive) {
    indent_ = saved_indent;
    options_.indent = saved_base;
  }
}

void Printer::WriteCommentSuffix(bool needs_linebreak, bool* wrote_newline, bool* dropped_ff) {
  for (Ws& w : ws_) {
    switch (w) {
      case Ws::kBlank:
      case Ws::kVtab: w = Ws::kIgnore; break;
      case Ws::kNewline:
      case Ws::kFormfeed:
        // Keep exactly one line break if one is needed.
        if (needs_linebreak) {
          needs_linebreak = false;
          *wrote_newline = true;
        } else {
          if (w == Ws::kFormfeed) *dropped_ff = true;
          w = Ws::kIgnore;
        }
        break;
      default: break;
    }
  }
  WriteWhitespace(ws_.size());
  if (needs_linebreak) {
    WriteByte('\n', 1);
    *wrote_newline = true;
  }
}

}  // namespace smelter::gofmt::printer_detail
