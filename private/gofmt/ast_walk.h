// The fields of every kind of syntax node, in one table.
//
// FieldsOf<T> lists the fields of node type T in source order, each with its
// name: the tokens whose positions the node records (keywords, delimiters,
// operators), its names and literals, its child nodes and lists of nodes, the
// comment groups attached to it, and the values that have no position (the
// kind of a literal, flags). Every walk over the tree is written against it:
//
//  - ForEachChild(n, fn) calls fn on each child of n that is present, in
//    source order: the nodes of the code (expressions, statements, entries,
//    fields, declarations), never the comment groups attached to them;
//  - Node::pos() is the start of the first field present, Node::end() the
//    end of the last one present (fields::Start, fields::End);
//  - the tree dumper (ast_dump.cc) prints the fields by name.
//
// A token ends at its position plus its length, a name or literal at its
// position plus the length of its text (or at its recorded end), a child or
// list where its last node ends. A required field is always there (a child
// never null, a token's position always valid) and ends the search for a
// start or an end; an optional one is skipped when absent. Comment groups
// attached as doc or line comments are not part of a node's extent.
#pragma once

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

#include "private/gofmt/ast.h"

// The scans over a node's fields are unrolled into Node::pos() and
// Node::end(), as a switch over the kinds would be written by hand.
#define SMELTER_GOFMT_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace smelter::gofmt {

namespace fields {

enum Presence : bool { kOptional = false, kRequired = true };

// The length of a token that is never the last part present: a required
// part always follows it.
inline constexpr int kNeverLast = -1;

// What a field is, for the dumper.
enum class Role : uint8_t {
  kToken,     // a keyword, delimiter or operator
  kText,      // a name or literal and its text
  kChild,     // one node of the code
  kList,      // nodes of the code
  kComments,  // the comments of a group: its extent, but no children
  kAttached,  // comment groups attached to the node or kept by it
  kData,      // a value without position
};

// How the brief dump (DumpNode) shows a field.
enum class Brief : uint8_t {
  kShown,      // shown; an absent child as "nil"
  kIfPresent,  // shown only when present
  kHidden,     // never shown
};

// Common to every field.
struct Base {
  const char* name;
  Presence required;
  Brief brief;
};

// A token at a recorded position; `text` is what the brief dump shows of it.
template <typename N>
struct Token : Base {
  static constexpr Role kRole = Role::kToken;
  static constexpr bool kStarts = true, kEnds = true, kChild = false;
  Position N::*pos;
  int length;
  const char* text;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position Start(const N& n) const { return n.*pos; }
  Position End(const N& n) const { return (n.*pos).Advance(length); }
};

// A token whose kind the node records (an operator, a keyword that varies).
template <typename N>
struct TokenOf : Base {
  static constexpr Role kRole = Role::kToken;
  static constexpr bool kStarts = true, kEnds = true, kChild = false;
  Position N::*pos;
  gofmt::Token N::*tok;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position Start(const N& n) const { return n.*pos; }
  Position End(const N& n) const { return (n.*pos).Advance(static_cast<int>(TokenString(n.*tok).size())); }
};

// A semicolon, of no length when it is an implicit one.
template <typename N>
struct Semicolon : Base {
  static constexpr Role kRole = Role::kToken;
  static constexpr bool kStarts = true, kEnds = true, kChild = false;
  Position N::*pos;
  bool N::*implicit;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position Start(const N& n) const { return n.*pos; }
  Position End(const N& n) const { return n.*implicit ? n.*pos : (n.*pos).Advance(1); }
};

// A position where the node ends, kept by passes that move nodes.
template <typename N>
struct EndMark : Base {
  static constexpr Role kRole = Role::kToken;
  static constexpr bool kStarts = false, kEnds = true, kChild = false;
  Position N::*pos;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position End(const N& n) const { return n.*pos; }
};

// A name: it ends after its text.
template <typename N>
struct Name : Base {
  static constexpr Role kRole = Role::kText;
  static constexpr bool kStarts = true, kEnds = true, kChild = false;
  Position N::*pos;
  Text N::*text;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position Start(const N& n) const { return n.*pos; }
  Position End(const N& n) const { return (n.*pos).Advance(static_cast<int>((n.*text).size())); }
};

// A literal or comment, with its recorded end (it may span lines).
template <typename N>
struct Literal : Base {
  static constexpr Role kRole = Role::kText;
  static constexpr bool kStarts = true, kEnds = true, kChild = false;
  Position N::*pos;
  Position N::*end;
  Text N::*text;
  bool Present(const N& n) const { return (n.*pos).IsValid(); }
  Position Start(const N& n) const { return n.*pos; }
  Position End(const N& n) const { return n.*end; }
};

// The start and end of a node of static type C: without a dispatch on its
// kind when C is a concrete node type.
template <typename C>
Position StartOf(const C* c);
template <typename C>
Position EndOf(const C* c);

// One child node.
template <typename N, typename C>
struct Child : Base {
  static constexpr Role kRole = Role::kChild;
  static constexpr bool kStarts = true, kEnds = true, kChild = true;
  C* N::*member;
  bool Present(const N& n) const { return n.*member != nullptr; }
  Position Start(const N& n) const { return StartOf(n.*member); }
  Position End(const N& n) const { return EndOf(n.*member); }
  template <typename F>
  void Visit(const N& n, F& fn) const {
    if (n.*member != nullptr) fn(static_cast<const Node*>(n.*member));
  }
};

// A list of child nodes (kList), or the comments of a group (kComments).
template <typename N, typename L, Role R = Role::kList>
struct List : Base {
  static constexpr Role kRole = R;
  static constexpr bool kStarts = true, kEnds = true, kChild = R == Role::kList;
  L N::*member;
  bool Present(const N& n) const { return !(n.*member).empty(); }
  Position Start(const N& n) const { return StartOf((n.*member).front()); }
  Position End(const N& n) const { return EndOf((n.*member).back()); }
  template <typename F>
  void Visit(const N& n, F& fn) const {
    for (const auto* c : n.*member) {
      if (c != nullptr) fn(static_cast<const Node*>(c));
    }
  }
};

// Comment groups attached to the node (a doc or line comment), or kept by
// it (every group of a file), with no part in its extent.
template <typename N, typename M>
struct Attached : Base {
  static constexpr Role kRole = Role::kAttached;
  static constexpr bool kStarts = false, kEnds = false, kChild = false;
  M N::*member;
};

// A value without position: the kind of a literal, a flag.
template <typename N, typename V>
struct Data : Base {
  static constexpr Role kRole = Role::kData;
  static constexpr bool kStarts = false, kEnds = false, kChild = false;
  V N::*member;
};

// Where a node with no part present starts and ends (a file without
// declarations).
template <typename N>
struct Otherwise : Base {
  static constexpr Role kRole = Role::kToken;
  static constexpr bool kStarts = false, kEnds = false, kChild = false;
  Position N::*pos;
};

// The table's vocabulary. A token's length is that of its text; a token
// given with no text is one that varies ("case" or "default") and is never
// the last part present.
template <typename N>
constexpr Token<N> Tok(const char* name, Position N::*pos, const char* text, Presence p = kRequired,
                       Brief b = Brief::kHidden) {
  int length = kNeverLast;
  if (text != nullptr) length = static_cast<int>(std::char_traits<char>::length(text));
  return {{name, p, b}, pos, length, text};
}
template <typename N>
constexpr Token<N> OptTok(const char* name, Position N::*pos, const char* text, Brief b = Brief::kHidden) {
  return Tok(name, pos, text, kOptional, b);
}
template <typename N>
constexpr TokenOf<N> Op(const char* name, Position N::*pos, gofmt::Token N::*tok, Presence p = kRequired) {
  return {{name, p, Brief::kShown}, pos, tok};
}
template <typename N>
constexpr Semicolon<N> Semi(const char* name, Position N::*pos, bool N::*implicit) {
  return {{name, kRequired, Brief::kHidden}, pos, implicit};
}
template <typename N>
constexpr EndMark<N> EndAt(const char* name, Position N::*pos) {
  return {{name, kOptional, Brief::kHidden}, pos};
}
template <typename N>
constexpr Name<N> NameAt(const char* name, Position N::*pos, Text N::*text) {
  return {{name, kRequired, Brief::kShown}, pos, text};
}
template <typename N>
constexpr Literal<N> Lit(const char* name, Position N::*pos, Position N::*end, Text N::*text) {
  return {{name, kRequired, Brief::kShown}, pos, end, text};
}
template <typename N, typename C>
constexpr Child<N, C> One(const char* name, C* N::*member) {
  return {{name, kRequired, Brief::kShown}, member};
}
template <typename N, typename C>
constexpr Child<N, C> Opt(const char* name, C* N::*member, Brief b = Brief::kShown) {
  return {{name, kOptional, b}, member};
}
template <typename N, typename L>
constexpr List<N, L> Many(const char* name, L N::*member) {
  return {{name, kOptional, Brief::kShown}, member};
}
template <typename N, typename L>
constexpr List<N, L, Role::kComments> CommentList(const char* name, L N::*member) {
  return {{name, kOptional, Brief::kShown}, member};
}
template <typename N, typename M>
constexpr Attached<N, M> Comments(const char* name, M N::*member) {
  return {{name, kOptional, Brief::kHidden}, member};
}
template <typename N, typename V>
constexpr Data<N, V> Value(const char* name, V N::*member, Brief b = Brief::kShown) {
  return {{name, kRequired, b}, member};
}
template <typename N>
constexpr Otherwise<N> Fallback(const char* name, Position N::*pos) {
  return {{name, kOptional, Brief::kHidden}, pos};
}

// FieldsOf<T>: kName is the name of the node type, kLabel names the kind in
// the brief dump (empty: a name or literal, shown as its bare text), kList is
// the fields.
template <typename T>
struct FieldsOf;

#define SMELTER_GOFMT_FIELDS(Type, label, ...)                  \
  template <>                                                   \
  struct FieldsOf<Type> {                                       \
    using N = Type;                                             \
    static constexpr const char* kName = #Type;                 \
    static constexpr const char* kLabel = label;                \
    static constexpr auto kList = std::make_tuple(__VA_ARGS__); \
  };

// clang-format off
SMELTER_GOFMT_FIELDS(Comment, "comment",
    Lit("text", &N::slash, &N::end_, &N::text))
SMELTER_GOFMT_FIELDS(CommentGroup, "comments",
    CommentList("list", &N::list))
SMELTER_GOFMT_FIELDS(Field, "field",
    Comments("doc", &N::doc), Many("names", &N::names), Opt("type", &N::type),
    Opt("tag", &N::tag, Brief::kIfPresent), Comments("comment", &N::comment))
// The opening and closing of a field list are '(', '[' or '{' and its match.
SMELTER_GOFMT_FIELDS(FieldList, "fields",
    OptTok("opening", &N::opening, "("), Many("list", &N::list), OptTok("closing", &N::closing, ")"))
SMELTER_GOFMT_FIELDS(Ident, "",
    NameAt("name", &N::name_pos, &N::name))
SMELTER_GOFMT_FIELDS(Ellipsis, "...",
    Tok("ellipsis", &N::ellipsis, "..."), Opt("elt", &N::elt))
SMELTER_GOFMT_FIELDS(BasicLit, "",
    Lit("value", &N::value_pos, &N::end_, &N::value),
    Value("tok", &N::tok, Brief::kHidden))
SMELTER_GOFMT_FIELDS(FuncLit, "funclit",
    One("type", &N::type), One("body", &N::body))
SMELTER_GOFMT_FIELDS(CompositeLit, "lit",
    Opt("type", &N::type), Tok("lbrace", &N::lbrace, "{"), Many("elts", &N::elts), Tok("rbrace", &N::rbrace, "}"))
SMELTER_GOFMT_FIELDS(ParenExpr, "paren",
    Tok("lparen", &N::lparen, "("), One("x", &N::x), Tok("rparen", &N::rparen, ")"))
SMELTER_GOFMT_FIELDS(SelectorExpr, "sel",
    One("x", &N::x), One("sel", &N::sel))
SMELTER_GOFMT_FIELDS(IndexExpr, "index",
    One("x", &N::x), Tok("lbrack", &N::lbrack, "["), One("index", &N::index), Tok("rbrack", &N::rbrack, "]"))
SMELTER_GOFMT_FIELDS(IndexListExpr, "indexlist",
    One("x", &N::x), Tok("lbrack", &N::lbrack, "["), Many("indices", &N::indices), Tok("rbrack", &N::rbrack, "]"))
SMELTER_GOFMT_FIELDS(SliceExpr, "slice",
    One("x", &N::x), Tok("lbrack", &N::lbrack, "["), Opt("low", &N::low), OptTok("colon1", &N::colon1, ":"),
    Opt("high", &N::high), OptTok("colon2", &N::colon2, ":"), Opt("max", &N::max, Brief::kIfPresent),
    Value("slice3", &N::slice3, Brief::kHidden), Tok("rbrack", &N::rbrack, "]"))
SMELTER_GOFMT_FIELDS(TypeAssertExpr, "assert",
    One("x", &N::x), Tok("lparen", &N::lparen, "("), Opt("type", &N::type), Tok("rparen", &N::rparen, ")"))
SMELTER_GOFMT_FIELDS(CallExpr, "call",
    One("fun", &N::fun), Tok("lparen", &N::lparen, "("), Many("args", &N::args),
    OptTok("ellipsis", &N::ellipsis, "...", Brief::kIfPresent), Tok("rparen", &N::rparen, ")"))
SMELTER_GOFMT_FIELDS(StarExpr, "star",
    Tok("star", &N::star, "*"), One("x", &N::x))
SMELTER_GOFMT_FIELDS(UnaryExpr, "unary",
    Op("op", &N::op_pos, &N::op), One("x", &N::x))
SMELTER_GOFMT_FIELDS(BinaryExpr, "binary",
    One("x", &N::x), Op("op", &N::op_pos, &N::op), One("y", &N::y))
SMELTER_GOFMT_FIELDS(KeyValueExpr, "kv",
    One("key", &N::key), Tok("colon", &N::colon, ":"), One("value", &N::value))
SMELTER_GOFMT_FIELDS(ArrayType, "array",
    Tok("lbrack", &N::lbrack, "["), Opt("len", &N::len), One("elt", &N::elt))
SMELTER_GOFMT_FIELDS(StructType, "struct",
    Tok("struct", &N::struct_pos, "struct"), One("fields", &N::fields))
SMELTER_GOFMT_FIELDS(FuncType, "functype",
    OptTok("func", &N::func_pos, "func"), Opt("type_params", &N::type_params, Brief::kIfPresent),
    One("params", &N::params), Opt("results", &N::results))
SMELTER_GOFMT_FIELDS(InterfaceType, "interface",
    Tok("interface", &N::interface_pos, "interface"), One("methods", &N::methods))
SMELTER_GOFMT_FIELDS(MapType, "map",
    Tok("map", &N::map_pos, "map"), One("key", &N::key), One("value", &N::value))
SMELTER_GOFMT_FIELDS(ChanType, "chan",
    Tok("begin", &N::begin, nullptr), OptTok("arrow", &N::arrow, "<-"), Value("dir", &N::dir),
    One("value", &N::value))
SMELTER_GOFMT_FIELDS(DeclStmt, "declstmt",
    One("decl", &N::decl))
SMELTER_GOFMT_FIELDS(EmptyStmt, "empty",
    Semi("semicolon", &N::semicolon, &N::implicit),
    Value("implicit", &N::implicit))
SMELTER_GOFMT_FIELDS(LabeledStmt, "label",
    One("label", &N::label), Tok("colon", &N::colon, ":"), One("stmt", &N::stmt))
SMELTER_GOFMT_FIELDS(ExprStmt, "expr",
    One("x", &N::x))
SMELTER_GOFMT_FIELDS(SendStmt, "send",
    One("chan", &N::chan), Tok("arrow", &N::arrow, "<-"), One("value", &N::value))
SMELTER_GOFMT_FIELDS(IncDecStmt, "incdec",
    One("x", &N::x), Op("tok", &N::tok_pos, &N::tok))
SMELTER_GOFMT_FIELDS(AssignStmt, "assign",
    Many("lhs", &N::lhs), Op("tok", &N::tok_pos, &N::tok), Many("rhs", &N::rhs))
SMELTER_GOFMT_FIELDS(GoStmt, "go",
    Tok("go", &N::go_pos, "go"), One("call", &N::call))
SMELTER_GOFMT_FIELDS(DeferStmt, "defer",
    Tok("defer", &N::defer_pos, "defer"), One("call", &N::call))
SMELTER_GOFMT_FIELDS(ReturnStmt, "return",
    Tok("return", &N::return_pos, "return"), Many("results", &N::results))
SMELTER_GOFMT_FIELDS(BranchStmt, "branch",
    Op("tok", &N::tok_pos, &N::tok), Opt("label", &N::label, Brief::kIfPresent))
SMELTER_GOFMT_FIELDS(BlockStmt, "block",
    Tok("lbrace", &N::lbrace, "{"), Many("list", &N::list), OptTok("rbrace", &N::rbrace, "}"))
SMELTER_GOFMT_FIELDS(IfStmt, "if",
    Tok("if", &N::if_pos, "if"), Opt("init", &N::init), One("cond", &N::cond), One("body", &N::body),
    OptTok("else", &N::else_pos, "else"), Opt("else_", &N::else_, Brief::kIfPresent))
SMELTER_GOFMT_FIELDS(CaseClause, "case",
    Tok("case", &N::case_pos, nullptr), Value("default", &N::is_default), Many("list", &N::list),
    Tok("colon", &N::colon, ":", kRequired, Brief::kShown), Many("body", &N::body))
SMELTER_GOFMT_FIELDS(SwitchStmt, "switch",
    Tok("switch", &N::switch_pos, "switch"), Opt("init", &N::init), Opt("tag", &N::tag), One("body", &N::body))
SMELTER_GOFMT_FIELDS(TypeSwitchStmt, "typeswitch",
    Tok("switch", &N::switch_pos, "switch"), Opt("init", &N::init), One("assign", &N::assign), One("body", &N::body))
SMELTER_GOFMT_FIELDS(CommClause, "comm",
    Tok("case", &N::case_pos, nullptr), Opt("comm", &N::comm),
    Tok("colon", &N::colon, ":", kRequired, Brief::kShown), Many("body", &N::body))
SMELTER_GOFMT_FIELDS(SelectStmt, "select",
    Tok("select", &N::select_pos, "select"), One("body", &N::body))
SMELTER_GOFMT_FIELDS(ForStmt, "for",
    Tok("for", &N::for_pos, "for"), Opt("init", &N::init), Opt("cond", &N::cond), Opt("post", &N::post),
    One("body", &N::body))
SMELTER_GOFMT_FIELDS(RangeStmt, "range",
    Tok("for", &N::for_pos, "for"), Opt("key", &N::key), Opt("value", &N::value),
    Op("tok", &N::tok_pos, &N::tok, kOptional), Tok("range", &N::range_pos, "range"), One("x", &N::x),
    One("body", &N::body))
SMELTER_GOFMT_FIELDS(ImportEntry, "import",
    Comments("doc", &N::doc), Opt("name", &N::name), One("path", &N::path),
    Comments("comment", &N::comment),
    EndAt("end_pos", &N::end_pos))
SMELTER_GOFMT_FIELDS(ValueEntry, "value",
    Comments("doc", &N::doc), Many("names", &N::names), Opt("type", &N::type), Many("values", &N::values),
    Comments("comment", &N::comment))
SMELTER_GOFMT_FIELDS(TypeEntry, "type",
    Comments("doc", &N::doc), One("name", &N::name), Opt("type_params", &N::type_params, Brief::kIfPresent),
    OptTok("assign", &N::assign, "=", Brief::kIfPresent), One("type", &N::type), Comments("comment", &N::comment))
SMELTER_GOFMT_FIELDS(GenDecl, "gendecl",
    Comments("doc", &N::doc), Op("tok", &N::tok_pos, &N::tok), OptTok("lparen", &N::lparen, "(", Brief::kIfPresent),
    Many("entries", &N::entries), OptTok("rparen", &N::rparen, ")", Brief::kIfPresent))
SMELTER_GOFMT_FIELDS(FuncDecl, "func",
    Comments("doc", &N::doc), Tok("func", &N::func_pos, "func"), Opt("recv", &N::recv), One("name", &N::name),
    One("type", &N::type), Opt("body", &N::body))
SMELTER_GOFMT_FIELDS(File, "file",
    Comments("doc", &N::doc), OptTok("package", &N::package_pos, "package"), Opt("name", &N::name),
    Many("decls", &N::decls), Comments("comments", &N::comments),
    Fallback("start", &N::start))
// clang-format on

#undef SMELTER_GOFMT_FIELDS

// Every node type, once, in the order of NodeKind.
#define SMELTER_GOFMT_NODE_TYPES(X) \
  X(Comment)                        \
  X(CommentGroup)                   \
  X(Field)                          \
  X(FieldList)                      \
  X(Ident)                          \
  X(Ellipsis)                       \
  X(BasicLit)                       \
  X(FuncLit)                        \
  X(CompositeLit)                   \
  X(ParenExpr)                      \
  X(SelectorExpr)                   \
  X(IndexExpr)                      \
  X(IndexListExpr)                  \
  X(SliceExpr)                      \
  X(TypeAssertExpr)                 \
  X(CallExpr)                       \
  X(StarExpr)                       \
  X(UnaryExpr)                      \
  X(BinaryExpr)                     \
  X(KeyValueExpr)                   \
  X(ArrayType)                      \
  X(StructType)                     \
  X(FuncType)                       \
  X(InterfaceType)                  \
  X(MapType)                        \
  X(ChanType)                       \
  X(DeclStmt)                       \
  X(EmptyStmt)                      \
  X(LabeledStmt)                    \
  X(ExprStmt)                       \
  X(SendStmt)                       \
  X(IncDecStmt)                     \
  X(AssignStmt)                     \
  X(GoStmt)                         \
  X(DeferStmt)                      \
  X(ReturnStmt)                     \
  X(BranchStmt)                     \
  X(BlockStmt)                      \
  X(IfStmt)                         \
  X(CaseClause)                     \
  X(SwitchStmt)                     \
  X(TypeSwitchStmt)                 \
  X(CommClause)                     \
  X(SelectStmt)                     \
  X(ForStmt)                        \
  X(RangeStmt)                      \
  X(ImportEntry)                    \
  X(ValueEntry)                     \
  X(TypeEntry)                      \
  X(GenDecl)                        \
  X(FuncDecl)                       \
  X(File)

// Calls fn(std::type_identity<T>{}) with T the node type of kind k.
template <typename F>
SMELTER_GOFMT_ALWAYS_INLINE decltype(auto) VisitKind(NodeKind k, F&& fn) {
#define SMELTER_GOFMT_CASE(T) \
  case T::kKind: return fn(std::type_identity<T>{});
  switch (k) { SMELTER_GOFMT_NODE_TYPES(SMELTER_GOFMT_CASE) }
#undef SMELTER_GOFMT_CASE
  __builtin_unreachable();
}

// Calls fn(node) with n as its own node type.
template <typename F>
SMELTER_GOFMT_ALWAYS_INLINE decltype(auto) VisitNode(const Node* n, F&& fn) {
#define SMELTER_GOFMT_CASE(T) \
  case T::kKind: return fn(static_cast<const T&>(*n));
  switch (n->kind) { SMELTER_GOFMT_NODE_TYPES(SMELTER_GOFMT_CASE) }
#undef SMELTER_GOFMT_CASE
  __builtin_unreachable();
}

template <typename T>
inline constexpr size_t kFieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(FieldsOf<T>::kList)>>;

// Calls fn(field) on each field of T, in order.
template <typename T, typename F>
constexpr void ForEachField(F&& fn) {
  std::apply([&](const auto&... f) { (fn(f), ...); }, FieldsOf<T>::kList);
}

template <typename T, size_t I = 0>
SMELTER_GOFMT_ALWAYS_INLINE Position OtherwisePos(const T& n) {
  if constexpr (I == kFieldCount<T>) {
    return Position{};
  } else {
    constexpr const auto& kF = std::get<I>(FieldsOf<T>::kList);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(kF)>, Otherwise<T>>)
      return n.*(kF.pos);
    else
      return OtherwisePos<T, I + 1>(n);
  }
}

// Where the first field present starts.
template <typename T, size_t I = 0>
SMELTER_GOFMT_ALWAYS_INLINE Position Start(const T& n) {
  if constexpr (I == kFieldCount<T>) {
    return OtherwisePos(n);
  } else {
    constexpr const auto& kF = std::get<I>(FieldsOf<T>::kList);
    if constexpr (!kF.kStarts) {
      return Start<T, I + 1>(n);
    } else if constexpr (kF.required) {
      return kF.Start(n);
    } else {
      if (kF.Present(n)) return kF.Start(n);
      return Start<T, I + 1>(n);
    }
  }
}

// Where the last field present ends.
template <typename T, size_t I = kFieldCount<T>>
SMELTER_GOFMT_ALWAYS_INLINE Position End(const T& n) {
  if constexpr (I == 0) {
    return OtherwisePos(n);
  } else {
    constexpr const auto& kF = std::get<I - 1>(FieldsOf<T>::kList);
    using F = std::remove_cvref_t<decltype(kF)>;
    if constexpr (!kF.kEnds) {
      return End<T, I - 1>(n);
    } else {
      if constexpr (std::is_same_v<F, Token<T>>) {
        static_assert(kF.length != kNeverLast, "a token of varying length is last");
      }
      if constexpr (kF.required) {
        return kF.End(n);
      } else {
        if (kF.Present(n)) return kF.End(n);
        return End<T, I - 1>(n);
      }
    }
  }
}

template <typename C>
SMELTER_GOFMT_ALWAYS_INLINE Position StartOf(const C* c) {
  if constexpr (requires { C::kKind; }) {
    return Start(*c);
  } else {
    return c->Pos();
  }
}

template <typename C>
SMELTER_GOFMT_ALWAYS_INLINE Position EndOf(const C* c) {
  if constexpr (requires { C::kKind; }) {
    return End(*c);
  } else {
    return c->End();
  }
}

}  // namespace fields

// Calls fn on each child of n that is present, in source order.
template <typename F>
void ForEachChild(const Node* n, F&& fn) {
  if (n == nullptr) return;
  fields::VisitNode(n, [&](const auto& x) {
    using T = std::remove_cvref_t<decltype(x)>;
    fields::ForEachField<T>([&](const auto& f) {
      if constexpr (std::remove_cvref_t<decltype(f)>::kChild) f.Visit(x, fn);
    });
  });
}

}  // namespace smelter::gofmt

#undef SMELTER_GOFMT_ALWAYS_INLINE
