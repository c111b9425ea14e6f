// Parsing of parameter lists, type parameter lists and the generic type
// declarations that are told apart from array types.
#include "private/gofmt/parser_impl.h"

namespace smelter::gofmt::internal {

namespace {

// Whether x can only be a type (or constraint), not a value expression.
bool IsTypeElem(const Expr* x) {
  if (IsTypeLiteral(x)) return true;
  switch (x->kind) {
    case NodeKind::kBinaryExpr: {
      auto* b = static_cast<const BinaryExpr*>(x);
      return IsTypeElem(b->x) || IsTypeElem(b->y);
    }
    case NodeKind::kUnaryExpr: return static_cast<const UnaryExpr*>(x)->op == Token::kTilde;
    case NodeKind::kParenExpr: return IsTypeElem(static_cast<const ParenExpr*>(x)->x);
    default: return false;
  }
}

// Whether t is an array or slice type, alone or as the first term of a union
// (a chain of | that leans left): "P []int | int | ~int" names P.
bool OpensWithArrayType(const Expr* t) {
  while (t->kind == NodeKind::kBinaryExpr) {
    auto* b = static_cast<const BinaryExpr*>(t);
    if (b->op != Token::kOr) return false;
    t = b->x;
  }
  return t->kind == NodeKind::kArrayType;
}

}  // namespace

// ---------------------------------------------------------------- parameters

std::pair<Ident*, Expr*> Parser::ParseParamDecl(bool type_params) {
  auto type_of = [&]() { return type_params ? ParseTypeElem() : ParseType(); };
  if (tok_ == Token::kIdent) {
    Ident* id = ParseIdent();
    switch (tok_) {
      case Token::kIdent:
      case Token::kMul:
      case Token::kArrow:
      case Token::kFunc:
      case Token::kChan:
      case Token::kMap:
      case Token::kStruct:
      case Token::kInterface:
      case Token::kLParen:
      case Token::kTilde: return {id, type_of()};
      case Token::kLBrack: {
        Expr* t = ParseArrayFieldOrTypeInstance(id);
        if (type_params) t = ParseUnionRest(t);
        if (t->kind == NodeKind::kArrayType || (type_params && OpensWithArrayType(t))) {
          return {id, t};
        }
        return {nullptr, t};
      }
      case Token::kPeriod: {
        Expr* t = ParseQualifiedType(id);
        return {nullptr, type_params ? ParseUnionRest(t) : t};
      }
      case Token::kEllipsis: {
        auto* e = New<Ellipsis>();
        e->ellipsis = pos_;
        Next();
        e->elt = ParseType();
        return {id, e};
      }
      case Token::kOr:
        if (type_params) return {nullptr, ParseUnionRest(id)};
        return {id, nullptr};
      default: return {id, nullptr};
    }
  }
  if (tok_ == Token::kEllipsis) {
    auto* e = New<Ellipsis>();
    e->ellipsis = pos_;
    Next();
    e->elt = ParseType();
    return {nullptr, e};
  }
  Expr* t = TryIdentOrType();
  if (t == nullptr) {
    if (type_params && tok_ == Token::kTilde) return {nullptr, ParseTypeElem()};
    Position pos = pos_;
    ErrorExpected(pos, type_params ? "type parameter" : "')'");
    SkipToExprEnd();
    return {nullptr, nullptr};  // left out of the list
  }
  return {nullptr, type_params ? ParseUnionRest(t) : t};
}

void Parser::ParseParamEntries(std::vector<std::pair<Ident*, Expr*>>* entries, Token close, bool type_params) {
  const char* context = "parameter list";
  if (entries->empty()) {
    if (tok_ == close || tok_ == Token::kEOF) return;
    entries->push_back(ParseParamDecl(type_params));
  }
  for (;;) {
    if (!AtComma(context, close)) break;
    Next();
    if (tok_ == close || tok_ == Token::kEOF) break;
    entries->push_back(ParseParamDecl(type_params));
  }
}

void Parser::GroupParams(FieldList* list, std::vector<std::pair<Ident*, Expr*>>& entries, bool type_params) {
  std::erase_if(entries, [](const auto& e) { return e.first == nullptr && e.second == nullptr; });
  if (entries.empty()) return;
  size_t named = 0;
  for (auto& e : entries) named += e.first != nullptr && e.second != nullptr;
  Position first = entries.front().first != nullptr ? entries.front().first->Pos() : entries.front().second->Pos();
  if (named == 0) {
    if (type_params) Error(first, "all type parameters must be named");
    for (auto& e : entries) {
      auto* f = New<Field>();
      f->type = e.first != nullptr ? e.first : e.second;
      list->list.push_back(f);
    }
    return;
  }
  // Every entry must be a name; a name without type takes the next type.
  for (auto& e : entries) {
    if (e.first != nullptr) continue;
    if (type_params) Error(e.second->Pos(), "all type parameters must be named");
    Error(first, "mixed named and unnamed parameters");
  }
  if (entries.back().second == nullptr) {
    if (type_params) Error(entries.back().first->Pos(), "all type parameters must be named");
    Error(first, "mixed named and unnamed parameters");
  }
  Field* f = nullptr;
  for (auto& e : entries) {
    if (f == nullptr) f = New<Field>();
    f->names.push_back(e.first);
    if (e.second != nullptr) {
      f->type = e.second;
      list->list.push_back(f);
      f = nullptr;
    }
  }
}

FieldList* Parser::ParseParameters(Token open, bool type_params) {
  Token close = open == Token::kLParen ? Token::kRParen : Token::kRBrack;
  auto* fl = New<FieldList>();
  fl->opening = Expect(open);
  if (type_params && tok_ == close) Error(pos_, "empty type parameter list");
  std::vector<std::pair<Ident*, Expr*>> entries = TakeEntries();
  ParseParamEntries(&entries, close, type_params);
  GroupParams(fl, entries, type_params);
  GiveEntries(std::move(entries));
  fl->closing = Expect(close);
  return fl;
}

// ---------------------------------------------------------------- generic type declarations

namespace {

// Splits x into a type parameter name and its constraint when x can be read
// as "name constraint": P *C, P(C), P *C|D. The split happens when the rest
// is certainly a type, or always when force is set. Returns {name, nullptr}
// for a lone name and {nullptr, x} when no split applies.
std::pair<Ident*, Expr*> ExtractName(File* f, Expr* x, bool force) {
  if (auto* id = As<Ident>(x)) return {id, nullptr};
  if (auto* b = As<BinaryExpr>(x)) {
    if (b->op == Token::kMul) {
      if (auto* name = As<Ident>(b->x); name != nullptr && (force || IsTypeElem(b->y))) {
        auto* star = f->New<StarExpr>();
        star->star = b->op_pos;
        star->x = b->y;
        return {name, star};
      }
    } else if (b->op == Token::kOr) {
      auto [name, lhs] = ExtractName(f, b->x, force || IsTypeElem(b));
      if (name != nullptr && lhs != nullptr) {
        b->x = lhs;
        return {name, b};
      }
    }
  } else if (auto* c = As<CallExpr>(x)) {
    if (auto* name = As<Ident>(c->fun)) {
      if (c->args.size() == 1 && !c->ellipsis.IsValid() && (force || IsTypeElem(c->args[0]))) {
        return {name, c->args[0]};
      }
    }
  }
  return {nullptr, x};
}

}  // namespace

void Parser::ParseGenericTypeRest(TypeEntry* entry, Position lbrack, Ident* first) {
  std::vector<std::pair<Ident*, Expr*>> entries;
  if (tok_ == Token::kLBrack) {
    // P []int, P [N]int or C[T] as the first entry: type parameters.
    Expr* t = ParseArrayFieldOrTypeInstance(first);
    t = ParseUnionRest(t);
    bool named = OpensWithArrayType(t);
    entries.push_back(named ? std::pair<Ident*, Expr*>{first, t} : std::pair<Ident*, Expr*>{nullptr, t});
  } else {
    ++expr_lev_;
    // P *C | D: constraints are types.
    Expr* x = ParseBinaryExpr(ParsePrimaryExpr(first), kLowestPrec + 1, /*check=*/false);
    --expr_lev_;
    auto [name, constraint] = ExtractName(file_, x, tok_ == Token::kComma);
    if (tok_ == Token::kRBrack && (name == nullptr || constraint == nullptr)) {
      // An array type: [N]T.
      Next();
      auto* a = New<ArrayType>();
      a->lbrack = lbrack;
      a->len = x;
      a->elt = ParseType();
      entry->type = a;
      return;
    }
    if (name != nullptr && constraint == nullptr && tok_ != Token::kComma && tok_ != Token::kRBrack) {
      constraint = ParseTypeElem();
    }
    if (name == nullptr) {
      if (tok_ == Token::kComma) Error(pos_, "unexpected comma; expecting ]");
      ErrorExpected(pos_, "']'");
    }
    entries.push_back({name, constraint});
  }
  auto* fl = New<FieldList>();
  fl->opening = lbrack;
  ParseParamEntries(&entries, Token::kRBrack, true);
  GroupParams(fl, entries, true);
  fl->closing = Expect(Token::kRBrack);
  entry->type_params = fl;
  if (tok_ == Token::kAssign) {
    entry->assign = pos_;
    Next();
  }
  entry->type = ParseType();
}

}  // namespace smelter::gofmt::internal
