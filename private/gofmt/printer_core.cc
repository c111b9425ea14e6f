// The printer's item stream: positions, pending white space, line breaks and
// the output buffer.
#include <algorithm>

#include "private/gofmt/printer_impl.h"
#include "private/gofmt/tabwriter.h"

namespace smelter::gofmt::printer_detail {
namespace {

// Whether the previous token and the first byte of the next one would read as
// another token if written together ("- -" is not "--").
bool MayCombine(Token prev, char next) {
  switch (prev) {
    case Token::kInt: return next == '.';
    case Token::kAdd: return next == '+';
    case Token::kSub: return next == '-';
    case Token::kQuo: return next == '*';
    case Token::kLss: return next == '-' || next == '<';
    case Token::kAnd: return next == '&' || next == '^';
    default: return false;
  }
}

}  // namespace

Printer::Printer(const File& file, const PrintOptions& options, const SortedImports* imports)
    : file_(file), options_(options), own_shared_(std::make_unique<Shared>()) {
  shared_ = own_shared_.get();
  shared_->imports = imports;
  has_merged_lines_ = imports != nullptr && !imports->merged_lines.empty();
  if (imports != nullptr) {
    comments_.Assign(imports->comments);
  } else {
    comments_.Assign({file.comments.begin(), file.comments.end()});
  }
  // Room for the escapes around literals and comments, and some re-indenting.
  const auto size = static_cast<size_t>(file.eof.offset > 0 ? file.eof.offset : 0);
  out_.Text().reserve(size + size / 8 + 4096);
}

void Printer::UseBuffer(std::string buf) {
  buf.clear();
  if (buf.capacity() > out_.Text().capacity()) out_.Text().swap(buf);
}

Printer::Printer(const Printer& parent, int limit)
    : file_(parent.file_),
      options_(parent.options_),
      shared_(parent.shared_),
      has_merged_lines_(parent.has_merged_lines_),
      out_(Output::Measure(limit)) {
  options_.indent = 0;
}

SrcPos Printer::PosForMerged(Position p) const {
  SrcPos s{p.offset, p.line, p.column};
  const auto& merged = shared_->imports->merged_lines;
  if (p.IsValid()) {
    // Each merged line L joins line L+1 to it: lines after L move up by one,
    // and the columns of a joined line count from the start of the line it
    // joined.
    auto it = std::lower_bound(merged.begin(), merged.end(), p.line);
    s.line -= static_cast<int32_t>(it - merged.begin());
    int32_t first = p.line;
    while (it != merged.begin() && *(it - 1) == first - 1) {
      --first;
      --it;
    }
    if (first != p.line && static_cast<size_t>(first) <= file_.line_starts.size()) {
      s.column = p.offset - file_.line_starts[static_cast<size_t>(first - 1)] + 1;
    }
  }
  return s;
}

// ---------------------------------------------------------------- item stream

void Printer::Space(Ws w) {
  UpdatePrevOpen();
  if (w == Ws::kIgnore) return;
  ws_.PushBack(w);
  if (w == Ws::kNewline || w == Ws::kFormfeed) {
    implied_semi_ = false;
    // Measuring, with no comments to drop it: this line break will be written.
    if (out_.Measuring()) SetTooLong();
  }
  last_tok_ = Token::kIllegal;
}

void Printer::Tok(Token t) {
  UpdatePrevOpen();
  std::string_view s = TokenString(t);
  if (MayCombine(last_tok_, s[0])) ws_.PushBack(Ws::kBlank);
  bool implied = false;
  switch (t) {
    case Token::kBreak:
    case Token::kContinue:
    case Token::kFallthrough:
    case Token::kReturn:
    case Token::kInc:
    case Token::kDec:
    case Token::kRParen:
    case Token::kRBrack:
    case Token::kRBrace: implied = true; break;
    default: break;
  }
  last_tok_ = t;
  Item(s, false, implied);
}

void Printer::Name(const Ident* id) {
  UpdatePrevOpen();
  SetPos(id->name_pos);
  last_tok_ = Token::kIdent;
  Item(id->name, false, true);
}

void Printer::Lit(const BasicLit* lit) {
  UpdatePrevOpen();
  SetPos(lit->value_pos);
  last_tok_ = lit->tok;
  // Most numbers are already in canonical spelling: only an upper-case
  // prefix or exponent letter, or an imaginary suffix, may change.
  const bool number = lit->tok == Token::kInt || lit->tok == Token::kFloat || lit->tok == Token::kImag;
  if (number && (std::string_view(lit->value).find_first_of("XOBPE") != std::string_view::npos ||
                 (!lit->value.empty() && lit->value.back() == 'i'))) {
    std::string v = NormalizedNumber(lit);
    Item(v, true, true);
  } else {
    Item(lit->value, true, true);
  }
}

void Printer::Item(std::string_view text, bool is_lit, bool implied_semi) {
  if (out_.TooLong()) return;
  SrcPos next = pos_;
  bool wrote_newline = false, dropped_ff = false;
  if (!ws_.empty() || comments_.Offset() < next.offset) {
    Flush(next, last_tok_, &wrote_newline, &dropped_ff);
  }
  // Keep the line breaks of the source where they cannot end a statement.
  if (!implied_semi_) {
    int n = std::min(next.line - pos_.line, kMaxNewlines);
    if (wrote_newline && n == kMaxNewlines) n = kMaxNewlines - 1;
    if (n > 0) {
      WriteByte(dropped_ff ? '\f' : '\n', n);
      implied_semi = false;
    }
  }
  if (line_ptr_ != nullptr) {
    *line_ptr_ = out_.Line();
    line_ptr_ = nullptr;
  }
  WriteString(next, text, is_lit);
  implied_semi_ = implied_semi;
}

// ---------------------------------------------------------------- output

void Printer::WriteWhitespace(size_t n) {
  Ws* const ws = ws_.begin();  // writing adds no entry, so this stays valid
  for (int i = 0; i < static_cast<int>(n); ++i) {
    Ws c = ws[i];
    switch (c) {
      case Ws::kIgnore: break;
      case Ws::kIndent: ++indent_; break;
      case Ws::kUnindent:
        --indent_;
        if (indent_ < 0) indent_ = 0;
        break;
      case Ws::kNewline:
      case Ws::kFormfeed:
        // A line break followed by a correcting unindent: unindent first, so
        // that a label lands in the right column.
        if (i + 1 < static_cast<int>(n) && ws[i + 1] == Ws::kUnindent) {
          std::swap(ws[i], ws[i + 1]);
          --i;
          break;
        }
        WriteByte(static_cast<char>(c), 1);
        break;
      default: WriteByte(static_cast<char>(c), 1); break;
    }
  }
  ws_.Consume(n);
}

void Printer::Flush(SrcPos next, Token tok, bool* wrote_newline, bool* dropped_ff) {
  if (CommentBefore(next)) {
    IntersperseComments(next, tok, wrote_newline, dropped_ff);
  } else {
    WriteWhitespace(ws_.size());
  }
}

int Printer::Linebreak(int line, int min, Ws ws, bool new_section) {
  int n = std::min(line - pos_.line, kMaxNewlines);
  if (n < min) n = min;
  int nbreaks = 0;
  if (n > 0) {
    Space(ws);
    if (new_section) {
      Space(Ws::kFormfeed);
      --n;
      nbreaks = 2;
    }
    nbreaks += n;
    for (; n > 0; --n) Space(Ws::kNewline);
  }
  return nbreaks;
}

bool Printer::ContainsLinebreak() const {
  for (Ws w : ws_) {
    if (w == Ws::kNewline || w == Ws::kFormfeed) return true;
  }
  return false;
}

// ---------------------------------------------------------------- sizes

int Printer::NodeSize(const Node* n, int limit) {
  // A name, or a string or character literal on one line, is as long as its
  // text (what a measuring printer would count, with nothing before it).
  std::string_view leaf;
  bool is_leaf = false;
  if (const auto* id = As<Ident>(n)) {
    leaf = id->name;
    is_leaf = true;
  } else if (const auto* lit = As<BasicLit>(n);
             lit != nullptr && (lit->tok == Token::kString || lit->tok == Token::kChar)) {
    if (lit->value.find('\n') != std::string_view::npos) return limit + 1;
    leaf = lit->value;
    is_leaf = true;
  }
  if (is_leaf) {
    return limit >= 0 && leaf.size() <= static_cast<size_t>(limit) ? static_cast<int>(leaf.size()) : limit + 1;
  }
  auto& sizes = shared_->sizes;
  if (const SizeTable::Entry* e = sizes.Find(n)) {
    if (e->size <= e->limit) return e->size <= limit ? e->size : limit + 1;  // exact
    if (e->limit >= limit) return limit + 1;                                 // did not fit a wider limit
  }
  Printer m(*this, limit);
  {
    switch (n->kind) {
      case NodeKind::kBlockStmt:
      case NodeKind::kDeclStmt:
      case NodeKind::kEmptyStmt:
      case NodeKind::kLabeledStmt:
      case NodeKind::kExprStmt:
      case NodeKind::kSendStmt:
      case NodeKind::kIncDecStmt:
      case NodeKind::kAssignStmt:
      case NodeKind::kGoStmt:
      case NodeKind::kDeferStmt:
      case NodeKind::kReturnStmt:
      case NodeKind::kBranchStmt:
      case NodeKind::kIfStmt:
      case NodeKind::kCaseClause:
      case NodeKind::kSwitchStmt:
      case NodeKind::kTypeSwitchStmt:
      case NodeKind::kCommClause:
      case NodeKind::kSelectStmt:
      case NodeKind::kForStmt:
      case NodeKind::kRangeStmt: m.Stmt(static_cast<const gofmt::Stmt*>(n), false); break;
      default: m.Expr(static_cast<const gofmt::Expr*>(n)); break;
    }
  }
  int size = m.out_.TooLong() ? limit + 1 : m.out_.Written();
  sizes.Set(n, size, limit);
  return size;
}

int Printer::DistanceFrom(Position start, int start_col) const {
  if (start.IsValid() && pos_.IsValid() && PosFor(start).line == pos_.line) {
    return out_.Column() - start_col;
  }
  return kInfinity;
}

}  // namespace smelter::gofmt::printer_detail
