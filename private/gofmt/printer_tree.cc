// Facts about the tree that decide the layout: operator spacing, which
// parentheses may go, and the canonical spelling of number literals.
#include <algorithm>

#include "private/gofmt/ast_walk.h"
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
bool HasBareCompositeLit(const Node* n) {
  if (n == nullptr) return false;
  switch (n->kind) {
    case NodeKind::kParenExpr: return false;
    case NodeKind::kCompositeLit: return IsTypeName(static_cast<const CompositeLit*>(n)->type);
    default: break;
  }
  bool found = false;
  ForEachChild(n, [&](const Node* c) { found = found || HasBareCompositeLit(c); });
  return found;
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
