// The printer's machinery, shared by its printer_*.cc files.
//
// The printer writes a stream of items (tokens, names, literals) each with the
// source position it came from, and pending white space between them. Before
// each item it places the comments that precede that item in the source,
// reusing or adjusting the pending white space. Line breaks follow the
// source: the number of line breaks between two items is the number of source
// lines between them (at most one blank line), but never fewer than the
// layout needs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "private/gofmt/ast.h"
#include "private/gofmt/imports.h"
#include "private/gofmt/printer.h"
#include "private/gofmt/printer_output.h"
#include "private/gofmt/token.h"

namespace smelter::gofmt::printer_detail {

// Pending white space. The layout-only kinds (indent, unindent) change the
// indentation when they are written.
enum class Ws : char {
  kIgnore = 0,
  kBlank = ' ',
  kVtab = '\v',
  kNewline = '\n',
  kFormfeed = '\f',
  kIndent = '>',
  kUnindent = '<',
};

// Mode bits toggled in the item stream.
enum : unsigned {
  kNoExtraBlank = 1u << 0,      // no blank after a /* */ comment before the next item
  kNoExtraLinebreak = 1u << 1,  // no line break after a /* */ comment before the next item
};

// Modes of an expression list.
enum : unsigned {
  kCommaTerm = 1u << 0,  // a list that may end with a comma
  kNoIndent = 1u << 1,   // do not indent a list that spans several lines
};

// Kinds of parameter lists.
enum class ParamMode { kFuncParam, kFuncTypeParam, kTypeTypeParam };

struct SrcPos {
  int32_t offset = -1;
  int32_t line = 0;
  int32_t column = 0;
  bool IsValid() const { return line > 0; }
};

constexpr int kInfinity = 1 << 30;
constexpr int kMaxNewlines = 2;

// Measured node sizes: node -> (size, limit it was measured against). An
// open-addressing table: measuring is frequent, and a node map would cost an
// allocation per entry.
class SizeTable {
 public:
  struct Entry {
    const Node* node = nullptr;
    int size = 0;
    int limit = 0;
  };
  // The entry for n, or null.
  const Entry* Find(const Node* n) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Hash(n) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].node == n) return &slots_[i];
      if (slots_[i].node == nullptr) return nullptr;
    }
  }
  void Set(const Node* n, int size, int limit) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Hash(n) & mask_;; i = (i + 1) & mask_) {
      if (slots_[i].node == nullptr) ++used_;
      if (slots_[i].node == nullptr || slots_[i].node == n) {
        slots_[i] = {n, size, limit};
        return;
      }
    }
  }

 private:
  static size_t Hash(const Node* n) {
    auto v = reinterpret_cast<uintptr_t>(n);
    return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull >> 16);
  }
  void Grow() {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Entry{});
    mask_ = slots_.size() - 1;
    used_ = 0;
    for (const Entry& e : old) {
      if (e.node != nullptr) Set(e.node, e.size, e.limit);
    }
  }
  std::vector<Entry> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

// Facts about operator chains (see Cutoff), by node.
using BinaryFactsCache = std::unordered_map<const Node*, int>;

// What a printer shares with the printers it starts to measure nodes.
struct Shared {
  SizeTable sizes;
  BinaryFactsCache binary_facts;
  // The sorted imports printed over the file's own, if any.
  const SortedImports* imports = nullptr;
};

// Pending white space: a queue that is nearly always short, held inline up to
// a small size and on the heap beyond it, so no entry is ever dropped.
class WsBuffer {
 public:
  WsBuffer() = default;
  WsBuffer(const WsBuffer& other) { Assign(other); }
  WsBuffer& operator=(const WsBuffer& other) {
    if (this != &other) {
      n_ = 0;
      Assign(other);
    }
    return *this;
  }
  WsBuffer(WsBuffer&& other) noexcept { Take(other); }
  WsBuffer& operator=(WsBuffer&& other) noexcept {
    if (this != &other) {
      heap_.clear();
      heap_.shrink_to_fit();
      Take(other);
    }
    return *this;
  }

  size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  Ws& operator[](size_t i) { return data()[i]; }
  Ws operator[](size_t i) const { return data()[i]; }
  void PushBack(Ws w) {
    if (n_ == Capacity()) Grow();
    data()[n_++] = w;
  }
  // Drops the first n.
  void Consume(size_t n) {
    if (n == n_) {  // all of them, the usual case
      n_ = 0;
      return;
    }
    Ws* d = data();
    for (size_t i = n; i < n_; ++i) d[i - n] = d[i];
    n_ -= n;
  }
  const Ws* begin() const { return data(); }
  const Ws* end() const { return data() + n_; }
  Ws* begin() { return data(); }
  Ws* end() { return data() + n_; }

 private:
  static constexpr size_t kInline = 64;
  bool OnHeap() const { return !heap_.empty(); }
  size_t Capacity() const { return OnHeap() ? heap_.size() : kInline; }
  Ws* data() { return OnHeap() ? heap_.data() : inline_; }
  const Ws* data() const { return OnHeap() ? heap_.data() : inline_; }
  void Grow() {
    std::vector<Ws> bigger(2 * Capacity());
    std::copy(data(), data() + n_, bigger.begin());
    heap_ = std::move(bigger);
  }
  // Appends the other's entries to this empty queue.
  void Assign(const WsBuffer& other) {
    while (Capacity() < other.n_) Grow();
    std::copy(other.begin(), other.end(), data());
    n_ = other.n_;
  }
  void Take(WsBuffer& other) {
    if (other.OnHeap()) {
      heap_ = std::move(other.heap_);
      other.heap_.clear();
    } else {
      std::copy(other.begin(), other.end(), inline_);
    }
    n_ = other.n_;
    other.n_ = 0;
  }

  Ws inline_[kInline];
  std::vector<Ws> heap_;  // empty while the entries fit inline
  size_t n_ = 0;
};

// The comments still to print, in source order, with the group that comes
// next; and the comments made while printing (rewritten doc comments), kept
// as long as the printer.
class CommentQueue {
 public:
  // Where the queue stands: taken and given back to look ahead.
  struct Cursor {
    size_t index = 0;                     // of the group after the current one
    const CommentGroup* group = nullptr;  // the next group to print, or null
    int32_t offset = kInfinity;           // its printed offset (kInfinity: none)
    bool newline = false;                 // it spans lines or ends one
  };

  void Assign(std::vector<const CommentGroup*> groups) {
    groups_ = std::move(groups);
    cur_ = Cursor{};
  }
  // Moves to the next group; pos_for maps a source position to the printed one.
  template <typename PosFor>
  void Next(const PosFor& pos_for) {
    while (cur_.index < groups_.size()) {
      const CommentGroup* g = groups_[cur_.index++];
      if (g->list.empty()) continue;
      cur_.group = g;
      cur_.offset = pos_for(g->list.front()->slash).offset;
      // Whether the group spans lines (or holds a // comment, which ends one).
      cur_.newline = false;
      const int32_t line = pos_for(g->list.front()->slash).line;
      for (size_t i = 0; i < g->list.size(); ++i) {
        const Comment* c = g->list[i];
        if ((i > 0 && pos_for(c->slash).line != line) || IsLineComment(c) || c->text.find('\n') != std::string::npos) {
          cur_.newline = true;
          break;
        }
      }
      return;
    }
    cur_.group = nullptr;
    cur_.offset = kInfinity;
  }
  const CommentGroup* Group() const { return cur_.group; }
  int32_t Offset() const { return cur_.offset; }
  bool Newline() const { return cur_.newline; }
  Cursor Save() const { return cur_; }
  void Restore(const Cursor& c) { cur_ = c; }

  // A comment made while printing, with its text, kept here.
  const Comment* Make(Position slash, Position end, std::string text) {
    auto c = std::make_unique<Comment>();
    c->slash = slash;
    c->end_ = end;
    c->text = std::string_view(texts_.emplace_back(std::move(text)));
    made_.push_back(std::move(c));
    return made_.back().get();
  }

  static bool IsLineComment(const Comment* c) { return c->text.size() >= 2 && c->text[1] == '/'; }

 private:
  std::vector<const CommentGroup*> groups_;
  Cursor cur_;
  std::vector<std::unique_ptr<Comment>> made_;
  // A list, not a deque: the measuring printers make one queue each, and an
  // empty list allocates nothing.
  std::list<std::string> texts_;
};

class Printer {
 public:
  // With `imports`, the sorted import blocks and their comments are printed
  // in place of the file's own.
  Printer(const File& file, const PrintOptions& options, const SortedImports* imports = nullptr);

  // Prints the whole file (or fragment).
  void PrintWholeFile();
  std::string TakeOutput() { return std::move(out_.Text()); }
  // Prints into buf's storage when it holds more than the reserved buffer.
  void UseBuffer(std::string buf);
  void LimitOutput(size_t max_bytes) { out_.Limit(max_bytes); }

 private:
  // A measuring printer for NodeSize(): no comments, stops when too long.
  Printer(const Printer& parent, int limit);
  void SetTooLong() { out_.SetTooLong(); }

  // ------------------------------------------------------------ positions
  SrcPos PosFor(Position p) const {
    if (!has_merged_lines_) return SrcPos{p.offset, p.line, p.column};
    return PosForMerged(p);
  }
  SrcPos PosForMerged(Position p) const;
  int LineFor(Position p) const { return p.IsValid() ? PosFor(p).line : 0; }

  // ------------------------------------------------------------ item stream
  void SetPos(Position p) {
    if (p.IsValid()) pos_ = PosFor(p);
  }
  void Space(Ws w);
  void Toggle(unsigned mode) {
    UpdatePrevOpen();
    mode_ ^= mode;
  }
  // Remembers an opening ( or [ that was the last token.
  void UpdatePrevOpen() {
    if (last_tok_ == Token::kLParen || last_tok_ == Token::kLBrack) {
      prev_open_ = last_tok_;
    } else if (last_tok_ != Token::kIllegal) {
      prev_open_ = Token::kIllegal;
    }
  }
  void Tok(Token t);
  void Tok(Position p, Token t) {
    SetPos(p);
    Tok(t);
  }
  void Name(const Ident* id);
  void Lit(const BasicLit* lit);
  // Writes one item: comments before it, pending white space, source line
  // breaks, then the text.
  void Item(std::string_view text, bool is_lit, bool implied_semi);

  // ------------------------------------------------------------ output
  // Inline: the item stream writes a blank or a line break between most items.
  void WriteByte(char c, int n) {
    if (out_.Column() == 1) WriteIndent();
    if (c == '\n' || c == '\f') {
      out_.Breaks(c, n);
      if (out_.Measuring()) return;
      pos_.offset += n;
      pos_.line += n;
      pos_.column = 1;
      return;
    }
    out_.Blanks(c, n);
    pos_.offset += n;
    pos_.column += n;
  }
  void WriteIndent() {
    int n = options_.indent + indent_;
    if (n <= 0) return;
    out_.Tabs(n);
    pos_.offset += n;
    pos_.column += n;
  }
  void WriteString(SrcPos pos, std::string_view s, bool is_lit) {
    if (out_.Column() == 1) WriteIndent();
    // The new position is computed in locals and stored once (pos_ and last_
    // alike), which keeps this hot path free of partial-store reloads.
    SrcPos at = pos.IsValid() ? pos : pos_;
    const auto n = static_cast<int32_t>(s.size());
    const int nlines = out_.Write(s, is_lit);
    at.offset += n;
    if (nlines > 0) {
      at.line += nlines;
      at.column = out_.Column();
    } else {
      at.column += n;
    }
    pos_ = at;
    last_ = at;
  }
  void WriteWhitespace(size_t n);
  // Places pending comments before `next` (or just the white space).
  void Flush(SrcPos next, Token tok, bool* wrote_newline, bool* dropped_ff);
  int Linebreak(int line, int min, Ws ws, bool new_section);
  void RecordLine(int* line) { line_ptr_ = line; }
  int LinesFrom(int line) const { return out_.Line() - line; }
  bool ContainsLinebreak() const;

  // ------------------------------------------------------------ comments
  void NextComment();
  bool CommentBefore(SrcPos next) const {
    return comments_.Offset() < next.offset && (!implied_semi_ || !comments_.Newline());
  }
  int CommentSizeBefore(SrcPos next);
  void IntersperseComments(SrcPos next, Token tok, bool* wrote_newline, bool* dropped_ff);
  // With canonical doc comments: when the current group is a doc comment
  // (it starts in the first column and ends on the line before `next`, which
  // starts the next line) that changes, the comments that replace it.
  bool DocCommentReplacement(SrcPos next, Token tok, std::vector<const Comment*>* out);
  void WriteCommentPrefix(SrcPos pos, SrcPos next, const Comment* prev, Token tok);
  void WriteComment(const Comment* c);
  void WriteCommentSuffix(bool needs_linebreak, bool* wrote_newline, bool* dropped_ff);
  // Build constraints: remembers where a //go:build or // +build comment is
  // about to be written; moves them all into one block once printing ends.
  bool NoteBuildComment(std::string_view text);
  void FixBuildLines();

  // ------------------------------------------------------------ sizes
  int NodeSize(const Node* n, int limit);
  int BodySize(const BlockStmt* b, int limit);
  int DistanceFrom(Position start, int start_col) const;

  // ------------------------------------------------------------ expressions
  void Expr(const gofmt::Expr* x) { Expr1(x, kLowestPrec, 1); }
  void Expr0(const gofmt::Expr* x, int depth) { Expr1(x, kLowestPrec, depth); }
  void Expr1(const gofmt::Expr* x, int prec1, int depth);
  void BinaryExpr(const gofmt::BinaryExpr* x, int prec1, int cutoff, int depth);
  void ExprList(Position prev0, const NodeList<gofmt::Expr*>& list, int depth, unsigned mode, Position next0);
  template <typename T>
  void ExprListOf(Position prev0, const NodeList<T*>& list, int depth, unsigned mode, Position next0);
  void IdentList(const NodeList<Ident*>& list, bool indent);
  void Chain(const gofmt::Expr* x, int depth);
  bool LinkTail(const gofmt::Expr* x, int depth, bool is_method, bool fun_indented);
  void FuncLitExpr(const FuncLit* x);

  // ------------------------------------------------------------ types and declarations
  void Signature(const FuncType* sig);
  void Parameters(const FieldList* fields, ParamMode mode);
  void FieldListBody(const FieldList* fields, bool is_struct);
  void FuncBody(int header_size, Ws sep, const BlockStmt* b);
  void Decl(const gofmt::Decl* d);
  void GenDecl(const gofmt::GenDecl* d);
  void FuncDecl(const gofmt::FuncDecl* d);
  void DeclList(const std::vector<gofmt::Decl*>& list);
  void EntryOf(const Entry* s, int n, bool do_indent);
  void ValueEntryInGroup(const ValueEntry* s, bool keep_type);

  // ------------------------------------------------------------ statements
  void Stmt(const gofmt::Stmt* s, bool next_is_rbrace);
  void StmtList(const NodeList<gofmt::Stmt*>& list, int nindent, bool next_is_rbrace);
  void Block(const BlockStmt* b, int nindent);
  void ControlClause(bool is_for, const gofmt::Stmt* init, const gofmt::Expr* expr, const gofmt::Stmt* post);
  bool IndentList(const NodeList<gofmt::Expr*>& list) const;

  const File& file_;
  PrintOptions options_;
  std::unique_ptr<Shared> own_shared_;
  Shared* shared_;
  bool has_merged_lines_ = false;  // import sorting dropped lines

  // The text so far, or the measure of a NodeSize() printer (whose
  // printing stops once it is too long).
  Output out_;
  SrcPos pos_;   // source position of the output point (estimated)
  SrcPos last_;  // source position after the last item written
  int indent_ = 0;
  unsigned mode_ = 0;
  int level_ = 0;  // composite literal nesting
  struct ChainLink {
    const gofmt::Expr* x;
    int depth;
    bool is_method;
  };
  std::vector<ChainLink> chain_;  // the links of the chains being printed
  bool implied_semi_ = false;
  Token last_tok_ = Token::kIllegal;
  Token prev_open_ = Token::kIllegal;
  WsBuffer ws_;
  int* line_ptr_ = nullptr;

  // Output offsets and texts of the build constraint comments.
  std::vector<std::pair<size_t, std::string>> go_build_, plus_build_;

  // Comments, in source order (import sorting may have moved some).
  CommentQueue comments_;
};

// Facts about the tree (printer_tree.cc).
// Binary operators of precedence below the cutoff get blanks around them.
int Cutoff(const gofmt::BinaryExpr* e, int depth, BinaryFactsCache* cache);
// 0 if x is a binary expression of precedence prec, else 1.
int DiffPrec(const gofmt::Expr* x, int prec);
// Parentheses undo one level of nesting depth (never below 1).
int ReduceDepth(int depth);
// x without the parentheses that a control clause does not need.
const gofmt::Expr* StripParens(const gofmt::Expr* x);
const gofmt::Expr* StripParensAlways(const gofmt::Expr* x);
std::string NormalizedNumber(const BasicLit* lit);

}  // namespace smelter::gofmt::printer_detail
