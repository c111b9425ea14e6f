// Facts about the tree that decide the layout: operator spacing, which
// parentheses may go, and the canonical spelling of number literals.
#include <algorithm>

#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {
namespace {

// Facts about a chain of binary operators that decide the blanks around
// them: whether precedences 4 and 5 occur, and the worst "problem" (two
// operator characters that would read as another token if written together).
struct ChainFacts {
  bool has4 = false;
  bool has5 = false;
  int max_problem = 0;
};

void Merge(ChainFacts* into, const ChainFacts& f) {
  into->has4 = into->has4 || f.has4;
  into->has5 = into->has5 || f.has5;
  into->max_problem = std::max(into->max_problem, f.max_problem);
}

ChainFacts WalkBinary(const gofmt::BinaryExpr* e, BinaryFactsCache* cache) {
  const auto* l = As<gofmt::BinaryExpr>(e->x);
  const auto* r = As<gofmt::BinaryExpr>(e->y);
  // Every operand of a long chain asks about the rest of the chain: the
  // facts of operators with operator operands are kept.
  bool cached = l != nullptr || r != nullptr;
  if (cached) {
    if (auto it = cache->find(e); it != cache->end()) {
      return ChainFacts{(it->second & 1) != 0, (it->second & 2) != 0, it->second >> 2};
    }
  }
  ChainFacts f;
  int prec = Precedence(e->op);
  if (prec == 4) f.has4 = true;
  if (prec == 5) f.has5 = true;
  if (l != nullptr && Precedence(l->op) >= prec) Merge(&f, WalkBinary(l, cache));
  if (r != nullptr) {
    if (Precedence(r->op) > prec) Merge(&f, WalkBinary(r, cache));
  } else if (As<StarExpr>(e->y) != nullptr) {
    if (e->op == Token::kQuo) f.max_problem = 5;  // "/*"
  } else if (const auto* u = As<UnaryExpr>(e->y)) {
    Token a = e->op, b = u->op;
    if ((a == Token::kQuo && b == Token::kMul) || (a == Token::kAnd && b == Token::kAnd) ||
        (a == Token::kAnd && b == Token::kXor)) {
      f.max_problem = 5;
    } else if ((a == Token::kAdd && b == Token::kAdd) || (a == Token::kSub && b == Token::kSub)) {
      f.max_problem = std::max(f.max_problem, 4);
    }
  }
  if (cached) (*cache)[e] = (f.has4 ? 1 : 0) | (f.has5 ? 2 : 0) | (f.max_problem << 2);
  return f;
}

bool IsTypeName(const gofmt::Expr* x) {
  if (As<Ident>(x) != nullptr) return true;
  if (const auto* s = As<gofmt::SelectorExpr>(x)) return IsTypeName(s->x);
  return false;
}

// Whether a composite literal with a type name occurs outside parentheses
// (then parentheses around a control clause expression must stay). Function
// literals are searched too, bodies included.
bool HasBareCompositeLit(const Node* n);

template <typename T>
bool AnyBare(const NodeList<T*>& v) {
  for (const auto* e : v) {
    if (HasBareCompositeLit(e)) return true;
  }
  return false;
}

bool HasBareCompositeLit(const Node* n) {
  if (n == nullptr) return false;
  switch (n->kind) {
    case NodeKind::kParenExpr: return false;
    case NodeKind::kCompositeLit: return IsTypeName(static_cast<const CompositeLit*>(n)->type);
    case NodeKind::kSelectorExpr: return HasBareCompositeLit(static_cast<const gofmt::SelectorExpr*>(n)->x);
    case NodeKind::kIndexExpr: {
      const auto* x = static_cast<const IndexExpr*>(n);
      return HasBareCompositeLit(x->x) || HasBareCompositeLit(x->index);
    }
    case NodeKind::kIndexListExpr: {
      const auto* x = static_cast<const IndexListExpr*>(n);
      return HasBareCompositeLit(x->x) || AnyBare(x->indices);
    }
    case NodeKind::kSliceExpr: {
      const auto* x = static_cast<const SliceExpr*>(n);
      return HasBareCompositeLit(x->x) || HasBareCompositeLit(x->low) ||
             HasBareCompositeLit(x->high) || HasBareCompositeLit(x->max);
    }
    case NodeKind::kTypeAssertExpr: {
      const auto* x = static_cast<const TypeAssertExpr*>(n);
      return HasBareCompositeLit(x->x) || HasBareCompositeLit(x->type);
    }
    case NodeKind::kCallExpr: {
      const auto* x = static_cast<const CallExpr*>(n);
      return HasBareCompositeLit(x->fun) || AnyBare(x->args);
    }
    case NodeKind::kStarExpr: return HasBareCompositeLit(static_cast<const StarExpr*>(n)->x);
    case NodeKind::kUnaryExpr: return HasBareCompositeLit(static_cast<const UnaryExpr*>(n)->x);
    case NodeKind::kBinaryExpr: {
      const auto* x = static_cast<const gofmt::BinaryExpr*>(n);
      return HasBareCompositeLit(x->x) || HasBareCompositeLit(x->y);
    }
    case NodeKind::kKeyValueExpr: {
      const auto* x = static_cast<const KeyValueExpr*>(n);
      return HasBareCompositeLit(x->key) || HasBareCompositeLit(x->value);
    }
    case NodeKind::kFuncLit: {
      const auto* x = static_cast<const FuncLit*>(n);
      return HasBareCompositeLit(x->type) || HasBareCompositeLit(x->body);
    }
    case NodeKind::kEllipsis: return HasBareCompositeLit(static_cast<const Ellipsis*>(n)->elt);
    case NodeKind::kArrayType: {
      const auto* x = static_cast<const ArrayType*>(n);
      return HasBareCompositeLit(x->len) || HasBareCompositeLit(x->elt);
    }
    case NodeKind::kStructType: return HasBareCompositeLit(static_cast<const StructType*>(n)->fields);
    case NodeKind::kFuncType: {
      const auto* x = static_cast<const FuncType*>(n);
      return HasBareCompositeLit(x->type_params) || HasBareCompositeLit(x->params) ||
             HasBareCompositeLit(x->results);
    }
    case NodeKind::kInterfaceType:
      return HasBareCompositeLit(static_cast<const InterfaceType*>(n)->methods);
    case NodeKind::kMapType: {
      const auto* x = static_cast<const MapType*>(n);
      return HasBareCompositeLit(x->key) || HasBareCompositeLit(x->value);
    }
    case NodeKind::kChanType: return HasBareCompositeLit(static_cast<const ChanType*>(n)->value);
    case NodeKind::kFieldList:
      for (const Field* f : static_cast<const FieldList*>(n)->list) {
        if (HasBareCompositeLit(f->type)) return true;
      }
      return false;
    // Statements (in the body of a function literal).
    case NodeKind::kBlockStmt: return AnyBare(static_cast<const BlockStmt*>(n)->list);
    case NodeKind::kDeclStmt: {
      for (const Entry* sp : static_cast<const DeclStmt*>(n)->decl->entries) {
        if (const auto* v = As<ValueEntry>(sp)) {
          if (HasBareCompositeLit(v->type) || AnyBare(v->values)) return true;
        } else if (const auto* t = As<TypeEntry>(sp)) {
          if (HasBareCompositeLit(t->type_params) || HasBareCompositeLit(t->type)) return true;
        }
      }
      return false;
    }
    case NodeKind::kLabeledStmt: return HasBareCompositeLit(static_cast<const LabeledStmt*>(n)->stmt);
    case NodeKind::kExprStmt: return HasBareCompositeLit(static_cast<const ExprStmt*>(n)->x);
    case NodeKind::kSendStmt: {
      const auto* x = static_cast<const SendStmt*>(n);
      return HasBareCompositeLit(x->chan) || HasBareCompositeLit(x->value);
    }
    case NodeKind::kIncDecStmt: return HasBareCompositeLit(static_cast<const IncDecStmt*>(n)->x);
    case NodeKind::kAssignStmt: {
      const auto* x = static_cast<const AssignStmt*>(n);
      return AnyBare(x->lhs) || AnyBare(x->rhs);
    }
    case NodeKind::kGoStmt: return HasBareCompositeLit(static_cast<const GoStmt*>(n)->call);
    case NodeKind::kDeferStmt: return HasBareCompositeLit(static_cast<const DeferStmt*>(n)->call);
    case NodeKind::kReturnStmt: return AnyBare(static_cast<const ReturnStmt*>(n)->results);
    case NodeKind::kIfStmt: {
      const auto* x = static_cast<const IfStmt*>(n);
      return HasBareCompositeLit(x->init) || HasBareCompositeLit(x->cond) ||
             HasBareCompositeLit(x->body) || HasBareCompositeLit(x->else_);
    }
    case NodeKind::kCaseClause: {
      const auto* x = static_cast<const CaseClause*>(n);
      return AnyBare(x->list) || AnyBare(x->body);
    }
    case NodeKind::kSwitchStmt: {
      const auto* x = static_cast<const SwitchStmt*>(n);
      return HasBareCompositeLit(x->init) || HasBareCompositeLit(x->tag) ||
             HasBareCompositeLit(x->body);
    }
    case NodeKind::kTypeSwitchStmt: {
      const auto* x = static_cast<const TypeSwitchStmt*>(n);
      return HasBareCompositeLit(x->init) || HasBareCompositeLit(x->assign) ||
             HasBareCompositeLit(x->body);
    }
    case NodeKind::kCommClause: {
      const auto* x = static_cast<const CommClause*>(n);
      return HasBareCompositeLit(x->comm) || AnyBare(x->body);
    }
    case NodeKind::kSelectStmt: return HasBareCompositeLit(static_cast<const SelectStmt*>(n)->body);
    case NodeKind::kForStmt: {
      const auto* x = static_cast<const ForStmt*>(n);
      return HasBareCompositeLit(x->init) || HasBareCompositeLit(x->cond) ||
             HasBareCompositeLit(x->post) || HasBareCompositeLit(x->body);
    }
    case NodeKind::kRangeStmt: {
      const auto* x = static_cast<const RangeStmt*>(n);
      return HasBareCompositeLit(x->key) || HasBareCompositeLit(x->value) ||
             HasBareCompositeLit(x->x) || HasBareCompositeLit(x->body);
    }
    default: return false;  // names, literals, empty and branch statements
  }
}

}  // namespace

// Operators of precedence below the cutoff get blanks around them.
int Cutoff(const gofmt::BinaryExpr* e, int depth, BinaryFactsCache* cache) {
  ChainFacts f = WalkBinary(e, cache);
  if (f.max_problem > 0) return f.max_problem + 1;
  if (f.has4 && f.has5) return depth == 1 ? 5 : 4;
  return depth == 1 ? 6 : 4;
}

int DiffPrec(const gofmt::Expr* x, int prec) {
  const auto* b = As<gofmt::BinaryExpr>(x);
  return b == nullptr || prec != Precedence(b->op) ? 1 : 0;
}

int ReduceDepth(int depth) { return depth - 1 < 1 ? 1 : depth - 1; }

const gofmt::Expr* StripParens(const gofmt::Expr* x) {
  const auto* p = As<ParenExpr>(x);
  if (p == nullptr) return x;
  if (HasBareCompositeLit(p->x)) return x;
  return StripParens(p->x);
}

const gofmt::Expr* StripParensAlways(const gofmt::Expr* x) {
  while (const auto* p = As<ParenExpr>(x)) x = p->x;
  return x;
}

std::string NormalizedNumber(const BasicLit* lit) {
  std::string x = lit->value;
  if (x.size() < 2) return x;
  std::string_view p2 = std::string_view(x).substr(0, 2);
  if (p2 == "0X" || p2 == "0x") {
    x[1] = 'x';
    if (size_t i = x.rfind('P'); i != std::string::npos) x[i] = 'p';
  } else if (p2 == "0O" || p2 == "0o") {
    x[1] = 'o';
  } else if (p2 == "0B" || p2 == "0b") {
    x[1] = 'b';
  } else if (size_t i = x.rfind('E'); i != std::string::npos) {
    x[i] = 'e';
  } else if (x.back() == 'i' && x.find_first_of(".e") == std::string::npos) {
    // An integer imaginary literal loses its leading zeros.
    size_t k = x.find_first_not_of("0_");
    x = k == std::string::npos ? "" : x.substr(k);
    if (x == "i") x = "0i";
  }
  return x;
}

}  // namespace smelter::gofmt::printer_detail
