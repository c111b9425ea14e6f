// The syntax tree of a Go source file, with positions and comments.
//
// Every node is owned by the File it belongs to (allocated from its blocks
// of memory); nodes refer to each other by plain pointers and never move once
// built. Names, literals and comment texts view the File's copy of the source
// (or texts it keeps), so a tree needs nothing outside its File; a tree
// parsed with SourceUse::kBorrow views the caller's source instead, which
// then outlives it.
// A null pointer marks an absent optional part; an invalid Position (line 0)
// marks an absent optional token.
//
// pos() is the position of a node's first character and end() the position
// just after its last character. For a node that ends in a delimiter (block,
// call, composite literal, field list with parentheses ...) end() is the
// delimiter's position advanced by one byte. Both come from the table of
// every node kind's fields in ast_walk.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "private/gofmt/token.h"

namespace smelter::gofmt {

// Every node type, declared ahead for the cross references.
struct Ident;
struct BasicLit;
struct FuncType;
struct BlockStmt;
struct GenDecl;

struct File;

// The lists in a tree. While a file is parsed, the lists of its nodes take
// their memory from the file's own blocks, released all at once with the
// file; a list made at any other time takes it from the heap. A tag before
// each buffer says where it came from.
namespace detail {
inline thread_local File* t_listFile = nullptr;

// Makes `file` the one whose blocks this thread's lists use, for a scope.
class ListScope {
 public:
  explicit ListScope(File* file) : saved_(t_listFile) { t_listFile = file; }
  ~ListScope() { t_listFile = saved_; }
  ListScope(const ListScope&) = delete;
  ListScope& operator=(const ListScope&) = delete;

 private:
  File* saved_;
};
}  // namespace detail

template <typename T>
struct ListAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  static constexpr size_t kHeader = 16;
  static_assert(alignof(T) <= kHeader);

  ListAllocator() = default;
  template <typename U>
  ListAllocator(const ListAllocator<U>&) noexcept {}
  T* allocate(size_t n);
  void deallocate(T* p, size_t) noexcept {
    char* base = reinterpret_cast<char*>(p) - kHeader;
    if (base[0] == 0) ::operator delete(base);
  }
  template <typename U>
  bool operator==(const ListAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using NodeList = std::vector<T, ListAllocator<T>>;

enum class NodeKind : uint8_t {
  // Comments.
  kComment,
  kCommentGroup,
  // Fields.
  kField,
  kFieldList,
  // Expressions.
  kIdent,
  kEllipsis,
  kBasicLit,
  kFuncLit,
  kCompositeLit,
  kParenExpr,
  kSelectorExpr,
  kIndexExpr,
  kIndexListExpr,
  kSliceExpr,
  kTypeAssertExpr,
  kCallExpr,
  kStarExpr,
  kUnaryExpr,
  kBinaryExpr,
  kKeyValueExpr,
  // Types (also expressions).
  kArrayType,
  kStructType,
  kFuncType,
  kInterfaceType,
  kMapType,
  kChanType,
  // Statements.
  kDeclStmt,
  kEmptyStmt,
  kLabeledStmt,
  kExprStmt,
  kSendStmt,
  kIncDecStmt,
  kAssignStmt,
  kGoStmt,
  kDeferStmt,
  kReturnStmt,
  kBranchStmt,
  kBlockStmt,
  kIfStmt,
  kCaseClause,
  kSwitchStmt,
  kTypeSwitchStmt,
  kCommClause,
  kSelectStmt,
  kForStmt,
  kRangeStmt,
  // Entries.
  kImportEntry,
  kValueEntry,
  kTypeEntry,
  // Declarations.
  kGenDecl,
  kFuncDecl,
  // The file.
  kFile,
};

// Source text held by a node: a view of bytes the File keeps alive (its copy
// of the source, or a modified text it stores). Reads like a string_view and
// converts to a std::string where a copy is wanted.
struct Text : std::string_view {
  constexpr Text() = default;
  constexpr Text(std::string_view v) : std::string_view(v) {}           // NOLINT: implicit
  constexpr Text(const char* s) : std::string_view(s) {}                // NOLINT: implicit
  operator std::string() const { return std::string(data(), size()); }  // NOLINT: implicit
};

struct Node {
  explicit Node(NodeKind k) : kind(k) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const NodeKind kind;

  Position Pos() const;  // first character
  Position End() const;  // just after the last character
};

// Category bases, for typing only.
struct Expr : Node {
  using Node::Node;
};
struct Stmt : Node {
  using Node::Node;
};
struct Entry : Node {
  using Node::Node;
};
struct Decl : Node {
  using Node::Node;
};

// Checked down-casts: As<CallExpr>(e) is null unless e is a CallExpr.
template <typename T>
T* As(Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<T*>(n) : nullptr;
}
template <typename T>
const T* As(const Node* n) {
  return n != nullptr && n->kind == T::kKind ? static_cast<const T*>(n) : nullptr;
}

#define SMELTER_GOFMT_NODE(Name, Base)                 \
  static constexpr NodeKind kKind = NodeKind::k##Name; \
  Name() : Base(kKind) {}

#define SMELTER_GOFMT_FILE_NODE static constexpr NodeKind kKind = NodeKind::kFile;

// ---------------------------------------------------------------- comments

// One // or /* */ comment. text is the raw source text including the
// comment markers (a // comment excludes the line break; carriage returns
// are kept as written).
struct Comment : Node {
  SMELTER_GOFMT_NODE(Comment, Node)
  Position slash;  // the first '/'
  Position end_;   // just after the last character ("*/" included)
  Text text;
};

// Comments with no token between them and at most one line break between
// one comment's end and the next one's start (no blank line).
struct CommentGroup : Node {
  SMELTER_GOFMT_NODE(CommentGroup, Node)
  NodeList<Comment*> list;  // never empty
};

// ---------------------------------------------------------------- fields

// A struct field, a parameter or result, a method or embedded element of an
// interface, or a type parameter. In an interface a method has one name and
// a FuncType (with no func keyword) as type; an embedded element has no name
// and its type may be a union (BinaryExpr with op '|') of terms, where '~T'
// is a UnaryExpr with op kTilde.
struct Field : Node {
  SMELTER_GOFMT_NODE(Field, Node)
  CommentGroup* doc = nullptr;      // comment group on the lines just above, or null
  NodeList<Ident*> names;           // empty for an anonymous/embedded field
  Expr* type = nullptr;             // never null (an Ellipsis for a variadic parameter)
  BasicLit* tag = nullptr;          // struct field tag, or null
  CommentGroup* comment = nullptr;  // comment group after the field on its last line, or null
};

// A list of fields in parentheses (parameters, results), brackets (type
// parameters) or braces (struct and interface bodies). opening and closing
// are invalid for a single unparenthesised result type.
struct FieldList : Node {
  SMELTER_GOFMT_NODE(FieldList, Node)
  Position opening;  // '(', '[' or '{'
  NodeList<Field*> list;
  Position closing;  // ')', ']' or '}'
  // Number of names/parameters (a field with no names counts as one).
  int NumFields() const;
};

// ---------------------------------------------------------------- expressions

struct Ident : Expr {
  SMELTER_GOFMT_NODE(Ident, Expr)
  Position name_pos;
  Text name;
};

// "..." of a variadic parameter type (elt set) or of an array length [...]T
// (elt null).
struct Ellipsis : Expr {
  SMELTER_GOFMT_NODE(Ellipsis, Expr)
  Position ellipsis;
  Expr* elt = nullptr;
};

// An int, float, imaginary, rune or string literal, as written in the source.
struct BasicLit : Expr {
  SMELTER_GOFMT_NODE(BasicLit, Expr)
  Position value_pos;
  Position end_;                // just after the literal (a raw string may span lines)
  Token tok = Token::kIllegal;  // kInt, kFloat, kImag, kChar or kString
  Text value;                   // raw source text, e.g. "0x1F", "`a\nb`", "'\\n'"
};

struct FuncLit : Expr {
  SMELTER_GOFMT_NODE(FuncLit, Expr)
  FuncType* type = nullptr;
  BlockStmt* body = nullptr;
};

// T{elts} or {elts} (type elided inside another composite literal).
struct CompositeLit : Expr {
  SMELTER_GOFMT_NODE(CompositeLit, Expr)
  Expr* type = nullptr;  // or null
  Position lbrace;
  NodeList<Expr*> elts;  // KeyValueExpr for keyed elements
  Position rbrace;
};

struct ParenExpr : Expr {
  SMELTER_GOFMT_NODE(ParenExpr, Expr)
  Position lparen;
  Expr* x = nullptr;
  Position rparen;
};

// x.sel
struct SelectorExpr : Expr {
  SMELTER_GOFMT_NODE(SelectorExpr, Expr)
  Expr* x = nullptr;
  Ident* sel = nullptr;
};

// x[index], also a generic instantiation with one type argument.
struct IndexExpr : Expr {
  SMELTER_GOFMT_NODE(IndexExpr, Expr)
  Expr* x = nullptr;
  Position lbrack;
  Expr* index = nullptr;
  Position rbrack;
};

// x[a, b, ...]: a generic instantiation with two or more type arguments.
struct IndexListExpr : Expr {
  SMELTER_GOFMT_NODE(IndexListExpr, Expr)
  Expr* x = nullptr;
  Position lbrack;
  NodeList<Expr*> indices;
  Position rbrack;
};

// x[low:high] or x[low:high:max]; absent bounds are null.
struct SliceExpr : Expr {
  SMELTER_GOFMT_NODE(SliceExpr, Expr)
  Expr* x = nullptr;
  Position lbrack;
  Expr* low = nullptr;
  Position colon1;  // first ':'
  Expr* high = nullptr;
  Position colon2;  // second ':' (slice3 only)
  Expr* max = nullptr;
  bool slice3 = false;
  Position rbrack;
};

// x.(type) (type null: only in a type switch header) or x.(T).
struct TypeAssertExpr : Expr {
  SMELTER_GOFMT_NODE(TypeAssertExpr, Expr)
  Expr* x = nullptr;
  Position lparen;
  Expr* type = nullptr;
  Position rparen;
};

struct CallExpr : Expr {
  SMELTER_GOFMT_NODE(CallExpr, Expr)
  Expr* fun = nullptr;
  Position lparen;
  NodeList<Expr*> args;
  Position ellipsis;  // "..." after the last argument, or invalid
  Position rparen;
};

// *x: a dereference or a pointer type.
struct StarExpr : Expr {
  SMELTER_GOFMT_NODE(StarExpr, Expr)
  Position star;
  Expr* x = nullptr;
};

// op x, with op one of + - ! ^ * & <- ~ (~ only in constraint terms;
// * is a StarExpr instead).
struct UnaryExpr : Expr {
  SMELTER_GOFMT_NODE(UnaryExpr, Expr)
  Position op_pos;
  Token op = Token::kIllegal;
  Expr* x = nullptr;
};

struct BinaryExpr : Expr {
  SMELTER_GOFMT_NODE(BinaryExpr, Expr)
  Expr* x = nullptr;
  Position op_pos;
  Token op = Token::kIllegal;
  Expr* y = nullptr;
};

// key: value inside a composite literal.
struct KeyValueExpr : Expr {
  SMELTER_GOFMT_NODE(KeyValueExpr, Expr)
  Expr* key = nullptr;
  Position colon;
  Expr* value = nullptr;
};

// ---------------------------------------------------------------- types

// [len]elt; len is null for a slice type and an Ellipsis for [...]elt.
struct ArrayType : Expr {
  SMELTER_GOFMT_NODE(ArrayType, Expr)
  Position lbrack;
  Expr* len = nullptr;
  Expr* elt = nullptr;
};

struct StructType : Expr {
  SMELTER_GOFMT_NODE(StructType, Expr)
  Position struct_pos;          // the keyword
  FieldList* fields = nullptr;  // never null; braces are its opening/closing
};

// A function signature. func_pos is invalid when there is no func keyword
// (methods in interfaces, and the type of a FuncDecl, whose func keyword is
// FuncDecl::func_pos).
struct FuncType : Expr {
  SMELTER_GOFMT_NODE(FuncType, Expr)
  Position func_pos;
  FieldList* type_params = nullptr;  // [T any], or null
  FieldList* params = nullptr;       // never null
  FieldList* results = nullptr;      // or null
};

struct InterfaceType : Expr {
  SMELTER_GOFMT_NODE(InterfaceType, Expr)
  Position interface_pos;        // the keyword
  FieldList* methods = nullptr;  // never null; braces are its opening/closing
};

struct MapType : Expr {
  SMELTER_GOFMT_NODE(MapType, Expr)
  Position map_pos;
  Expr* key = nullptr;
  Expr* value = nullptr;
};

enum class ChanDir : uint8_t { kSend = 1, kRecv = 2, kBoth = 3 };

// chan T, chan<- T or <-chan T.
struct ChanType : Expr {
  SMELTER_GOFMT_NODE(ChanType, Expr)
  Position begin;  // "chan" keyword, or the "<-" of <-chan
  Position arrow;  // the "<-" (either form), or invalid for chan T
  ChanDir dir = ChanDir::kBoth;
  Expr* value = nullptr;
};

// ---------------------------------------------------------------- statements

struct DeclStmt : Stmt {
  SMELTER_GOFMT_NODE(DeclStmt, Stmt)
  GenDecl* decl = nullptr;  // const, type or var
};

// An empty statement; implicit when the ';' is an inserted one (or absent
// before a closing brace).
struct EmptyStmt : Stmt {
  SMELTER_GOFMT_NODE(EmptyStmt, Stmt)
  Position semicolon;
  bool implicit = false;
};

struct LabeledStmt : Stmt {
  SMELTER_GOFMT_NODE(LabeledStmt, Stmt)
  Ident* label = nullptr;
  Position colon;
  Stmt* stmt = nullptr;  // an EmptyStmt when the label ends a block
};

struct ExprStmt : Stmt {
  SMELTER_GOFMT_NODE(ExprStmt, Stmt)
  Expr* x = nullptr;
};

// ch <- value
struct SendStmt : Stmt {
  SMELTER_GOFMT_NODE(SendStmt, Stmt)
  Expr* chan = nullptr;
  Position arrow;
  Expr* value = nullptr;
};

struct IncDecStmt : Stmt {
  SMELTER_GOFMT_NODE(IncDecStmt, Stmt)
  Expr* x = nullptr;
  Position tok_pos;
  Token tok = Token::kIllegal;  // kInc or kDec
};

// lhs tok rhs, tok one of = := += -= ...
struct AssignStmt : Stmt {
  SMELTER_GOFMT_NODE(AssignStmt, Stmt)
  NodeList<Expr*> lhs;
  Position tok_pos;
  Token tok = Token::kIllegal;
  NodeList<Expr*> rhs;
};

struct GoStmt : Stmt {
  SMELTER_GOFMT_NODE(GoStmt, Stmt)
  Position go_pos;
  CallExpr* call = nullptr;
};

struct DeferStmt : Stmt {
  SMELTER_GOFMT_NODE(DeferStmt, Stmt)
  Position defer_pos;
  CallExpr* call = nullptr;
};

struct ReturnStmt : Stmt {
  SMELTER_GOFMT_NODE(ReturnStmt, Stmt)
  Position return_pos;
  NodeList<Expr*> results;
};

// break, continue, goto or fallthrough, with an optional label.
struct BranchStmt : Stmt {
  SMELTER_GOFMT_NODE(BranchStmt, Stmt)
  Position tok_pos;
  Token tok = Token::kIllegal;
  Ident* label = nullptr;
};

struct BlockStmt : Stmt {
  SMELTER_GOFMT_NODE(BlockStmt, Stmt)
  Position lbrace;
  NodeList<Stmt*> list;
  Position rbrace;
};

struct IfStmt : Stmt {
  SMELTER_GOFMT_NODE(IfStmt, Stmt)
  Position if_pos;
  Stmt* init = nullptr;  // or null
  Expr* cond = nullptr;
  BlockStmt* body = nullptr;
  Position else_pos;      // the else keyword, or invalid
  Stmt* else_ = nullptr;  // an IfStmt, a BlockStmt, or null
};

// case list: body, or default: body (list empty, is_default set).
struct CaseClause : Stmt {
  SMELTER_GOFMT_NODE(CaseClause, Stmt)
  Position case_pos;  // "case" or "default"
  bool is_default = false;
  NodeList<Expr*> list;
  Position colon;
  NodeList<Stmt*> body;
};

struct SwitchStmt : Stmt {
  SMELTER_GOFMT_NODE(SwitchStmt, Stmt)
  Position switch_pos;
  Stmt* init = nullptr;       // or null
  Expr* tag = nullptr;        // or null
  BlockStmt* body = nullptr;  // CaseClauses only
};

// switch init; x := y.(type) { ... }
struct TypeSwitchStmt : Stmt {
  SMELTER_GOFMT_NODE(TypeSwitchStmt, Stmt)
  Position switch_pos;
  Stmt* init = nullptr;       // or null
  Stmt* assign = nullptr;     // x := y.(type) (AssignStmt) or y.(type) (ExprStmt)
  BlockStmt* body = nullptr;  // CaseClauses only
};

// case comm: body, or default: body (comm null).
struct CommClause : Stmt {
  SMELTER_GOFMT_NODE(CommClause, Stmt)
  Position case_pos;     // "case" or "default"
  Stmt* comm = nullptr;  // SendStmt, or ExprStmt/AssignStmt with a receive
  Position colon;
  NodeList<Stmt*> body;
};

struct SelectStmt : Stmt {
  SMELTER_GOFMT_NODE(SelectStmt, Stmt)
  Position select_pos;
  BlockStmt* body = nullptr;  // CommClauses only
};

struct ForStmt : Stmt {
  SMELTER_GOFMT_NODE(ForStmt, Stmt)
  Position for_pos;
  Stmt* init = nullptr;  // or null
  Expr* cond = nullptr;  // or null
  Stmt* post = nullptr;  // or null
  BlockStmt* body = nullptr;
};

// for key, value := range x { ... }; key and value may be null (then tok is
// kIllegal and tok_pos invalid).
struct RangeStmt : Stmt {
  SMELTER_GOFMT_NODE(RangeStmt, Stmt)
  Position for_pos;
  Expr* key = nullptr;
  Expr* value = nullptr;
  Position tok_pos;
  Token tok = Token::kIllegal;  // kAssign, kDefine or kIllegal
  Position range_pos;           // the range keyword
  Expr* x = nullptr;
  BlockStmt* body = nullptr;
};

// ---------------------------------------------------------------- entries

struct ImportEntry : Entry {
  SMELTER_GOFMT_NODE(ImportEntry, Entry)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;  // local name (including "." and "_"), or null
  BasicLit* path = nullptr;
  CommentGroup* comment = nullptr;  // line comment, or null
  Position end_pos;                 // end of this entry (the printer may move entries while sorting imports)
};

// One line of a const or var declaration: names [type] [= values].
struct ValueEntry : Entry {
  SMELTER_GOFMT_NODE(ValueEntry, Entry)
  CommentGroup* doc = nullptr;
  NodeList<Ident*> names;
  Expr* type = nullptr;  // or null
  NodeList<Expr*> values;
  CommentGroup* comment = nullptr;
};

// name [typeparams] [=] type
struct TypeEntry : Entry {
  SMELTER_GOFMT_NODE(TypeEntry, Entry)
  CommentGroup* doc = nullptr;
  Ident* name = nullptr;
  FieldList* type_params = nullptr;  // or null
  Position assign;                   // '=' of an alias, or invalid
  Expr* type = nullptr;
  CommentGroup* comment = nullptr;
};

// ---------------------------------------------------------------- declarations

// import, const, type or var, with one unparenthesised entry (lparen
// invalid) or a parenthesised list of entries.
struct GenDecl : Decl {
  SMELTER_GOFMT_NODE(GenDecl, Decl)
  CommentGroup* doc = nullptr;
  Position tok_pos;
  Token tok = Token::kIllegal;  // kImport, kConst, kType or kVar
  Position lparen;              // or invalid
  NodeList<Entry*> entries;
  Position rparen;  // or invalid
};

struct FuncDecl : Decl {
  SMELTER_GOFMT_NODE(FuncDecl, Decl)
  CommentGroup* doc = nullptr;
  Position func_pos;          // the func keyword
  FieldList* recv = nullptr;  // receiver, or null for a function
  Ident* name = nullptr;
  FuncType* type = nullptr;   // signature incl. type params; its func_pos is invalid
  BlockStmt* body = nullptr;  // or null (declaration without body)
};

// ---------------------------------------------------------------- the file

// A parsed file, or a fragment of declarations (then package_pos is invalid
// and name null). The file owns every node of its tree.
struct File : Node {
  SMELTER_GOFMT_FILE_NODE
  CommentGroup* doc = nullptr;  // comment group just above "package", or null
  Position package_pos;
  Ident* name = nullptr;
  std::vector<Decl*> decls;
  std::vector<ImportEntry*> imports;    // every import entry, in source order
  std::vector<CommentGroup*> comments;  // every comment group, in source order
  Position start;                       // position of the first byte (after a byte order mark)
  Position eof;                         // position just after the last byte
  std::vector<int32_t> line_starts;     // byte offset where each line begins

  // The position of a byte offset (0 <= offset <= size of the source).
  Position PosFor(int32_t offset) const;

  File() : Node(kKind) {}
  ~File() override;

  // Keeps a copy of the source for the tree's texts to view.
  std::string_view KeepSource(std::string_view src);
  // Keeps texts that are not slices of the source (they move with the deque).
  void KeepTexts(std::deque<std::string> texts) { texts_ = std::move(texts); }

  // Memory for a list of one of this file's nodes (see ListAllocator).
  void* AllocateList(size_t bytes) { return AllocateFast(bytes, 16); }

  // Allocates a node owned by this file (from blocks of memory that live
  // as long as the file).
  template <typename T>
  T* New() {
    T* raw = new (AllocateFast(sizeof(T), alignof(T))) T();
    nodes_.push_back(raw);
    return raw;
  }

 private:
  void* AllocateFast(size_t size, size_t align) {
    // align is a power of two.
    size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
    if (next_ == nullptr || pad + size > left_) return Allocate(size, align);
    char* p = next_ + pad;
    next_ = p + size;
    left_ -= pad + size;
    return p;
  }
  void* Allocate(size_t size, size_t align);

  std::vector<Node*> nodes_;  // every node allocated, for destruction
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::deque<std::string> texts_;
  char* next_ = nullptr;  // free space in the last block
  size_t left_ = 0;
};

template <typename T>
T* ListAllocator<T>::allocate(size_t n) {
  const size_t bytes = n * sizeof(T) + kHeader;
  char* base;
  if (File* f = detail::t_listFile) {
    base = static_cast<char*>(f->AllocateList(bytes));
    base[0] = 1;
  } else {
    base = static_cast<char*>(::operator new(bytes));
    base[0] = 0;
  }
  return reinterpret_cast<T*>(base + kHeader);
}

#undef SMELTER_GOFMT_NODE
#undef SMELTER_GOFMT_FILE_NODE

// Whether x is a type literal: an array, slice, struct, function, interface,
// map or channel type.
bool IsTypeLiteral(const Expr* x);

}  // namespace smelter::gofmt
