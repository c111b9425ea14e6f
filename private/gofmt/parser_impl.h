// The parser's internal state, shared by parser*.cc. Not for other users.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "private/gofmt/ast.h"
#include "private/gofmt/parser.h"
#include "private/gofmt/scanner.h"

namespace smelter::gofmt::internal {

// Thrown to give up on a source: past the errors worth reporting, or nested
// too deeply to go on.
struct ParseAbort {};

// Collects a list of nodes on a stack shared by all lists being built (they
// nest), so the final vector is allocated once at its exact size.
template <typename T>
class ListBuilder {
 public:
  explicit ListBuilder(std::vector<Node*>* stack) : stack_(stack), mark_(stack->size()) {}
  ~ListBuilder() { stack_->resize(mark_); }
  ListBuilder(const ListBuilder&) = delete;
  ListBuilder& operator=(const ListBuilder&) = delete;

  void PushBack(T* x) { stack_->push_back(x); }
  // Moves the collected nodes into *out (replacing its contents).
  void MoveTo(NodeList<T*>* out) {
    out->clear();
    out->reserve(stack_->size() - mark_);
    for (size_t i = mark_; i < stack_->size(); ++i) out->push_back(static_cast<T*>((*stack_)[i]));
    stack_->resize(mark_);
  }
  NodeList<T*> Take() {
    NodeList<T*> out;
    MoveTo(&out);
    return out;
  }

 private:
  std::vector<Node*>* stack_;
  size_t mark_;
};

class Parser {
 public:
  Parser(std::string_view src, bool decl_list, SourceUse use = SourceUse::kCopy, bool all_errors = false);
  ParseResult Run();

 private:
  friend class DepthGuard;
  friend class Levels;

  // ---- tokens and comments (parser.cc)
  void Next();
  void NextToken();  // one scanner token, no comment handling
  CommentGroup* ConsumeCommentGroup(int n, int* end_line);
  // Records an error and goes on (see Run for which are reported).
  [[gnu::cold]] void Error(Position pos, const std::string& msg);
  [[gnu::cold]] void ErrorExpected(Position pos, const std::string& what);
  // Records an error and gives up.
  [[noreturn, gnu::cold]] void Fatal(Position pos, const std::string& msg);
  // Skips tokens up to one that may start a declaration, a statement, or
  // follow an expression.
  void SkipToDecl();
  void SkipToStmt();
  void SkipToExprEnd();
  // Stands in for a missing or malformed expression or type.
  Expr* BadExpr(Position pos);
  Position Expect(Token t);
  Position ExpectClosing(Token t, const char* context);
  void ExpectSemi();
  bool AtComma(const char* context, Token follow);
  template <typename T>
  T* New() {
    return file_->New<T>();
  }
  Ident* NewIdent(Position pos, std::string_view name);
  Ident* ParseIdent();
  NodeList<Ident*> ParseIdentList();

  // ---- declarations (parser.cc)
  void ParseFileBody();
  Decl* ParseDecl();
  GenDecl* ParseGenDecl(Token keyword);
  Entry* ParseEntry(CommentGroup* doc, Token keyword, int index);
  ImportEntry* ParseImportEntry(CommentGroup* doc);
  ValueEntry* ParseValueEntry(CommentGroup* doc, Token keyword, int index);
  TypeEntry* ParseTypeEntry(CommentGroup* doc);
  void ParseGenericTypeRest(TypeEntry* entry, Position lbrack, Ident* first);
  FuncDecl* ParseFuncDecl();

  // ---- types and parameters (parser_type.cc)
  Expr* ParseType();
  // After the first of a bracketed list of type arguments: ", T" until "]"
  // (a trailing comma allowed).
  void ParseMoreTypeArgs(NodeList<Expr*>& args);
  Expr* TryIdentOrType();
  Expr* ParseTypeName(Ident* ident);       // ident or pkg.ident
  Expr* ParseQualifiedType(Ident* ident);  // type name with optional type arguments
  Expr* ParseTypeInstance(Expr* x);
  Expr* ParseArrayFieldOrTypeInstance(Expr* x);
  Expr* ParseArrayType(Position lbrack, Expr* len);
  StructType* ParseStructType();
  Field* ParseFieldDecl();
  InterfaceType* ParseInterfaceType();
  Expr* ParseTypeElem();  // constraint term or union of terms
  Expr* ParseTypeTerm();
  MapType* ParseMapType();
  ChanType* ParseChanType();
  Expr* ParsePointerType();
  FuncType* ParseFuncTypeRest(Position func_pos, bool allow_type_params);
  Expr* ParseUnionRest(Expr* x);
  FieldList* ParseParameters(Token open, bool type_params);
  FieldList* ParseResults();
  std::pair<Ident*, Expr*> ParseParamDecl(bool type_params);
  void ParseParamEntries(std::vector<std::pair<Ident*, Expr*>>* entries, Token close, bool type_params);
  void GroupParams(FieldList* list, std::vector<std::pair<Ident*, Expr*>>& entries, bool type_params);
  // The entry lists of parameter lists (which nest) are kept for later lists.
  std::vector<std::pair<Ident*, Expr*>> TakeEntries() {
    if (spare_entries_.empty()) return {};
    std::vector<std::pair<Ident*, Expr*>> e = std::move(spare_entries_.back());
    spare_entries_.pop_back();
    e.clear();
    return e;
  }
  void GiveEntries(std::vector<std::pair<Ident*, Expr*>> e) { spare_entries_.push_back(std::move(e)); }
  std::vector<std::vector<std::pair<Ident*, Expr*>>> spare_entries_;

  // ---- expressions (parser_expr.cc)
  Expr* ParseExpr();
  // With check, both operands of each operator must be values; a chain of
  // constraints (P *C | D) holds types and is read without.
  Expr* ParseBinaryExpr(Expr* x, int prec1, bool check = true);
  Expr* ParseUnaryExpr();
  Expr* ParsePrimaryExpr(Expr* x);
  Expr* ParseOperand();
  Expr* ParseFuncTypeOrLit();
  Expr* ParseIndexOrSlice(Expr* x);
  CallExpr* ParseCall(Expr* fun);
  CompositeLit* ParseLiteralValue(Expr* type);
  Expr* ParseElement();
  NodeList<Expr*> ParseExprList();
  bool IsLiteralType(Expr* x) const;
  // Fails for a type where a value must be.
  void CheckExpr(Expr* x) {
    switch (x->kind) {
      case NodeKind::kIdent:
      case NodeKind::kBasicLit:
      case NodeKind::kCallExpr:
      case NodeKind::kSelectorExpr:
      case NodeKind::kBinaryExpr:
      case NodeKind::kUnaryExpr:
      case NodeKind::kIndexExpr:
      case NodeKind::kCompositeLit: return;  // the common values
      default: CheckExprSlow(x);
    }
  }
  void CheckExprSlow(Expr* x);

  // ---- statements (parser_stmt.cc)
  Stmt* ParseStmt();
  NodeList<Stmt*> ParseStmtList();
  BlockStmt* ParseBlock();
  Stmt* ParseSimpleStmt(int mode, bool* is_range);
  Stmt* ParseIfStmt();
  Stmt* ParseSwitchStmt();
  Stmt* ParseSelectStmt();
  Stmt* ParseForStmt();
  Stmt* ParseGoDefer(Token keyword);
  Expr* MakeExpr(Stmt* s, const char* want);
  CaseClause* ParseCaseClause(bool type_switch);
  CommClause* ParseCommClause();

  std::unique_ptr<File> owned_;
  File* file_ = nullptr;
  std::string_view src_;  // the file's own copy of the source, or the source
  Scanner scanner_;
  bool decl_list_;

  // The current token.
  Token tok_ = Token::kIllegal;
  Position pos_;
  Position end_;
  std::string_view lit_;
  int prev_line_ = 0;  // line of the previous non-comment token

  CommentGroup* lead_comment_ = nullptr;  // group ending on the line before the token
  CommentGroup* line_comment_ = nullptr;  // group after the previous token on its line

  int expr_lev_ = 0;     // < 0 in control clause headers, > 0 inside brackets
  bool in_rhs_ = false;  // parsing a value: '=' there is taken for a mistyped '=='

  // Sets in_rhs_ while it lives.
  class RhsScope {
   public:
    RhsScope(Parser* p, bool rhs) : p_(p), old_(p->in_rhs_) { p->in_rhs_ = rhs; }
    ~RhsScope() { p_->in_rhs_ = old_; }
    RhsScope(const RhsScope&) = delete;
    RhsScope& operator=(const RhsScope&) = delete;

   private:
    Parser* p_;
    bool old_;
  };
  NodeList<Expr*> ParseRhsList() {
    RhsScope rhs(this, true);
    return ParseExprList();
  }
  Expr* ParseRhs() {
    RhsScope rhs(this, true);
    return ParseExpr();
  }
  template <typename T>
  ListBuilder<T> List() {
    return ListBuilder<T>(&list_stack_);
  }
  std::vector<Node*> list_stack_;             // see ListBuilder
  std::vector<BasicLit*> stripped_literals_;  // raw strings that lost '\r's
  int depth_ = 0;
  int levels_ = 0;            // see kMaxLevels
  uintptr_t stack_base_ = 0;  // frame address when parsing began
  bool all_errors_ = false;
  std::vector<ScanError> errors_;  // the parser's own, in the order found
  size_t last_scanned_ = 0;        // scanner errors when the last was recorded
  int stalls_ = 0;                 // errors in a row at one token
  int32_t stall_offset_ = -1;
};

// Counts nesting while it lives; fails cleanly past kMaxNestingDepth (or
// kMaxLevels, when it is a level).
class DepthGuard {
 public:
  explicit DepthGuard(Parser* p, bool level = true);
  ~DepthGuard() {
    --p_->depth_;
    p_->levels_ -= level_;
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  Parser* p_;
  int level_;
};

// Levels of nesting (see kMaxLevels) that a loop adds one by one, all
// given back when it ends; fails cleanly past kMaxLevels.
class Levels {
 public:
  explicit Levels(Parser* p) : p_(p) {}
  ~Levels() { p_->levels_ -= n_; }
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;
  void Add() {
    ++n_;
    if (++p_->levels_ > kMaxLevels) p_->Fatal(p_->pos_, "exceeded max nesting depth");
  }

 private:
  Parser* p_;
  int n_ = 0;
};

// Stack the parser may use before it gives up.
constexpr uintptr_t kMaxStackBytes = 1u << 20;

// Simple statement modes.
constexpr int kBasic = 0;
constexpr int kLabelOk = 1;
constexpr int kRangeOk = 2;

}  // namespace smelter::gofmt::internal
