// Parsing of expressions.
#include "private/gofmt/parser_impl.h"

namespace smelter::gofmt::internal {

// Starting one above the lowest precedence lets in every binary operator, so this reads a whole
// expression.
Expr* Parser::ParseExpr() {
  DepthGuard guard(this, false);  // its operand is the level
  return ParseBinaryExpr(nullptr, kLowestPrec + 1);
}

NodeList<Expr*> Parser::ParseExprList() {
  auto list = List<Expr>();
  list.PushBack(ParseExpr());
  while (tok_ == Token::kComma) {
    Next();
    list.PushBack(ParseExpr());
  }
  return list.Take();
}

// Precedence climbing: prec1 is the weakest operator this call may take, and a weaker one is left
// to the caller. The right operand is read at prec + 1, so equal operators group to the left: a -
// b - c becomes (a - b) - c, while in a + b * c the product is read whole as the right operand. x
// is passed in when the caller has already read the left operand.
Expr* Parser::ParseBinaryExpr(Expr* x, int prec1, bool check) {
  if (x == nullptr) x = ParseUnaryExpr();
  // A chain of operators builds a tree as deep as the chain is long, and
  // walking it later takes stack in proportion: bound it like nesting.
  constexpr int kMaxChain = 20000;
  Levels levels(this);  // each operator of the chain is one, while it goes on
  for (int chain = 0;; ++chain) {
    // Where a value is being read, '=' gets the precedence of '==', so that x = 1 is reported once
    // and both sides are still read.
    Token op = in_rhs_ && tok_ == Token::kAssign ? Token::kEql : tok_;
    int prec = Precedence(op);
    if (prec < prec1) return x;
    if (chain >= kMaxChain) Fatal(pos_, "exceeded max nesting depth");
    levels.Add();
    if (op != tok_) ErrorExpected(pos_, "'=='");
    auto* b = New<BinaryExpr>();
    b->x = x;
    b->op_pos = pos_;
    b->op = tok_;
    Next();
    b->y = ParseBinaryExpr(nullptr, prec + 1, check);
    // Operands are checked only after they have been read, since a type can start a valid value,
    // as []int does in []int{1}.
    if (check) {
      CheckExpr(b->x);
      CheckExpr(b->y);
    }
    x = b;
  }
}

Expr* Parser::ParseUnaryExpr() {
  DepthGuard guard(this);
  switch (tok_) {
    case Token::kAdd:
    case Token::kSub:
    case Token::kNot:
    case Token::kXor:
    case Token::kAnd:
    case Token::kTilde: {
      auto* u = New<UnaryExpr>();
      u->op_pos = pos_;
      u->op = tok_;
      Next();
      u->x = ParseUnaryExpr();
      // After a tilde comes a type, as in ~[]int, so this operand isn't checked.
      if (u->op != Token::kTilde) CheckExpr(u->x);
      return u;
    }
    case Token::kArrow: {
      Position arrow = pos_;
      Next();
      // The operand is read first because only its kind tells a receive from the start of a
      // channel type.
      Expr* x = ParseUnaryExpr();
      if (auto* ct = As<ChanType>(x); ct != nullptr && ct->dir != ChanDir::kRecv) {
        // <-chan T is a receive-only channel type, not a receive; in
        // <-chan<- chan T the second arrow moves to the inner channel.
        Position a = arrow;
        // Each round hands an arrow to t and, if t had an arrow of its own, passes that one on to
        // its element type. For <-chan<- chan T the outer channel turns from send to receive and
        // the inner one gets the second arrow, giving <-chan (<-chan T). A channel without its own
        // arrow ends the loop.
        for (ChanType* t = ct;;) {
          ChanDir dir = t->dir;
          Position next = t->arrow;
          t->begin = a;
          t->arrow = a;
          t->dir = ChanDir::kRecv;
          if (dir == ChanDir::kBoth) break;
          t = As<ChanType>(t->value);
          // The arrow being passed on needs a channel that can still take it, so <-chan<- int is
          // an error at the second arrow.
          if (t == nullptr || t->dir == ChanDir::kRecv) {
            ErrorExpected(next, "'chan'");
            break;
          }
          a = next;
        }
        return ct;
      }
      auto* u = New<UnaryExpr>();
      u->op_pos = arrow;
      u->op = Token::kArrow;
      u->x = x;
      return u;
    }
    case Token::kMul: {
      auto* s = New<StarExpr>();
      s->star = pos_;
      Next();
      // Not checked, because *T may be a pointer type as well as a dereference.
      s->x = ParseUnaryExpr();
      return s;
    }
    default: return ParsePrimaryExpr(nullptr);
  }
}

// Looks through parentheses, so ([]int) is refused as []int is, but reports at the outermost one.
// Kinds not listed here pass.
void Parser::CheckExprSlow(Expr* x) {
  const Expr* t = x;
  while (auto* p = As<ParenExpr>(t)) t = p->x;
  switch (t->kind) {
    case NodeKind::kArrayType:
    case NodeKind::kStructType:
    case NodeKind::kFuncType:
    case NodeKind::kInterfaceType:
    case NodeKind::kMapType:
    case NodeKind::kChanType: Error(x->Pos(), "expected expression"); break;
    default: break;
  }
}

// In if x == T { the brace opens the block, so a plain name can't take it there. Inside
// parentheses or brackets the level is raised again, from -1 to 0, and T{} is a literal once more.
// Array, struct and map types may take the brace at any level.
bool Parser::IsLiteralType(Expr* x) const {
  switch (x->kind) {
    case NodeKind::kIdent:
    case NodeKind::kSelectorExpr:
    case NodeKind::kIndexExpr:
    case NodeKind::kIndexListExpr: return expr_lev_ >= 0;  // in a control clause header '{' opens the block
    case NodeKind::kArrayType:
    case NodeKind::kStructType:
    case NodeKind::kMapType: return true;
    default: return false;
  }
}

// Each suffix wraps what has been read so far, so a.b(c) is a call whose function is the selector
// a.b. The loop ends at the first token that can't continue the chain.
Expr* Parser::ParsePrimaryExpr(Expr* x) {
  if (x == nullptr) x = ParseOperand();
  Levels links(this);  // every look for a further link is one, while the chain goes on
  for (;;) {
    links.Add();
    switch (tok_) {
      case Token::kPeriod: {
        Next();
        if (tok_ == Token::kIdent) {
          auto* sel = New<SelectorExpr>();
          sel->x = x;
          sel->sel = ParseIdent();
          x = sel;
        } else if (tok_ == Token::kLParen) {
          auto* ta = New<TypeAssertExpr>();
          ta->x = x;
          ta->lparen = pos_;
          Next();
          if (tok_ == Token::kType) {
            // No type is stored for x.(type), which sets it apart from an ordinary assertion.
            Next();  // x.(type)
          } else {
            ta->type = ParseType();
          }
          ta->rparen = Expect(Token::kRParen);
          x = ta;
        } else {
          ErrorExpected(pos_, "selector or type assertion");
          x = BadExpr(pos_);
          if (tok_ != Token::kRBrace) Next();  // what should have been the selector; a '}' still closes
        }
        break;
      }
      case Token::kLBrack: x = ParseIndexOrSlice(x); break;
      case Token::kLParen:
        if (auto* a = As<ArrayType>(x)) {
          // [...] gets its length from the elements of a literal. In a conversion such as
          // [...]int(x) there are none to count.
          if (auto* e = As<Ellipsis>(a->len)) Error(e->ellipsis, "expected array length, found '...'");
        }
        x = ParseCall(x);
        break;
      case Token::kLBrace: {
        Expr* t = x;
        while (auto* p = As<ParenExpr>(t)) t = p->x;
        // Tested without the parentheses, so (T){} is reported and still read as a literal, rather
        // than leaving its brace to confuse what follows.
        if (!IsLiteralType(t)) return x;
        if (t != x) Error(t->Pos(), "cannot parenthesize type in composite literal");
        x = ParseLiteralValue(x);
        break;
      }
      default: return x;
    }
  }
}

Expr* Parser::ParseOperand() {
  switch (tok_) {
    case Token::kIdent: return ParseIdent();
    case Token::kInt:
    case Token::kFloat:
    case Token::kImag:
    case Token::kChar:
    case Token::kString: {
      auto* lit = New<BasicLit>();
      lit->value_pos = pos_;
      lit->end_ = end_;
      lit->tok = tok_;
      lit->value = lit_;
      if (lit->end_.offset - lit->value_pos.offset != static_cast<int32_t>(lit->value.size())) {
        stripped_literals_.push_back(lit);
      }
      Next();
      return lit;
    }
    case Token::kLParen: {
      auto* p = New<ParenExpr>();
      p->lparen = pos_;
      Next();
      // Raised so that a composite literal in parentheses is accepted even in the header of a
      // control clause.
      ++expr_lev_;
      p->x = ParseExpr();
      --expr_lev_;
      p->rparen = Expect(Token::kRParen);
      return p;
    }
    case Token::kFunc: return ParseFuncTypeOrLit();
    default: break;
  }
  // A type is a valid start of an operand, as in []byte(s) or map[K]V{}.
  if (Expr* t = TryIdentOrType()) return t;
  Position pos = pos_;
  ErrorExpected(pos, "operand");
  SkipToStmt();
  return BadExpr(pos);
}

Expr* Parser::ParseFuncTypeOrLit() {
  Position pos = Expect(Token::kFunc);
  FuncType* ft = ParseFuncTypeRest(pos, false);
  // Without a body this is just a function type, for example one in a conversion.
  if (tok_ != Token::kLBrace) return ft;
  auto* lit = New<FuncLit>();
  lit->type = ft;
  ++expr_lev_;
  lit->body = ParseBlock();
  --expr_lev_;
  return lit;
}

Expr* Parser::ParseIndexOrSlice(Expr* x) {
  Position lbrack = Expect(Token::kLBrack);
  if (tok_ == Token::kRBrack) {
    auto* ix = New<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    // An empty index still gives an index node, with a placeholder inside, so the chain of
    // suffixes can go on after the error.
    ix->index = BadExpr(pos_);
    ix->rbrack = pos_;
    ErrorExpected(pos_, "operand");
    Next();
    return ix;
  }
  RhsScope rhs(this, true);
  ++expr_lev_;
  Expr* index[3] = {nullptr, nullptr, nullptr};
  Position colons[2];
  if (tok_ != Token::kColon) index[0] = ParseExpr();
  int ncolons = 0;
  // index[k] is what follows the k-th colon. x[1:2:3] fills all three places; x[:n] leaves
  // index[0] null and puts n in index[1]. A third colon is not taken here and fails at the closing
  // bracket.
  while (tok_ == Token::kColon && ncolons < 2) {
    colons[ncolons++] = pos_;
    Next();
    if (tok_ != Token::kColon && tok_ != Token::kRBrack && tok_ != Token::kEOF) {
      index[ncolons] = ParseExpr();
    }
  }
  if (ncolons > 0) {
    --expr_lev_;
    auto* s = New<SliceExpr>();
    s->x = x;
    s->lbrack = lbrack;
    s->low = index[0];
    s->colon1 = colons[0];
    s->high = index[1];
    if (ncolons == 2) {
      s->slice3 = true;
      s->colon2 = colons[1];
      s->max = index[2];
      // Only the first index may be left out of the long form: x[:2:3] is valid, x[1::3] and
      // x[1:2:] are not.
      if (s->high == nullptr) Error(colons[0], "2nd index required in 3-index slice");
      if (s->max == nullptr) Error(colons[1], "3rd index required in 3-index slice");
    }
    s->rbrack = Expect(Token::kRBrack);
    return s;
  }
  NodeList<Expr*> args{index[0]};
  // Further entries are type arguments, as in f[int, string]. A single one gives a plain
  // IndexExpr, since syntax alone can't tell x[i] from f[T].
  ParseMoreTypeArgs(args);
  --expr_lev_;
  Position rbrack = Expect(Token::kRBrack);
  if (args.size() == 1) {
    auto* ix = New<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = args.front();
    ix->rbrack = rbrack;
    return ix;
  }
  auto* ix = New<IndexListExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->indices = std::move(args);
  ix->rbrack = rbrack;
  return ix;
}

CallExpr* Parser::ParseCall(Expr* fun) {
  auto* c = New<CallExpr>();
  c->fun = fun;
  c->lparen = Expect(Token::kLParen);
  RhsScope rhs(this, true);
  ++expr_lev_;
  auto args = List<Expr>();
  // Nothing may follow an argument with an ellipsis except a trailing comma, so the loop ends once
  // one is seen and ExpectClosing reports the rest.
  while (tok_ != Token::kRParen && tok_ != Token::kEOF && !c->ellipsis.IsValid()) {
    args.PushBack(ParseExpr());
    if (tok_ == Token::kEllipsis) {
      c->ellipsis = pos_;
      Next();
    }
    if (!AtComma("argument list", Token::kRParen)) break;
    Next();
  }
  args.MoveTo(&c->args);
  --expr_lev_;
  c->rparen = ExpectClosing(Token::kRParen, "argument list");
  return c;
}

// Key and value may each be a bare {...} that takes its type from the enclosing literal, so both
// are read in the same way.
Expr* Parser::ParseElement() {
  DepthGuard guard(this, false);
  Expr* x = tok_ == Token::kLBrace ? ParseLiteralValue(nullptr) : ParseExpr();
  CheckExpr(x);
  if (tok_ != Token::kColon) return x;
  auto* kv = New<KeyValueExpr>();
  kv->key = x;
  kv->colon = pos_;
  Next();
  kv->value = tok_ == Token::kLBrace ? ParseLiteralValue(nullptr) : ParseExpr();
  CheckExpr(kv->value);
  return kv;
}

// type is null for such an inner literal. A trailing comma is accepted, and is required when the
// closing brace is on a later line than the last element, because the line end counts as a
// semicolon there.
CompositeLit* Parser::ParseLiteralValue(Expr* type) {
  auto* lit = New<CompositeLit>();
  lit->type = type;
  lit->lbrace = Expect(Token::kLBrace);
  ++expr_lev_;
  auto elts = List<Expr>();
  while (tok_ != Token::kRBrace && tok_ != Token::kEOF) {
    elts.PushBack(ParseElement());
    if (!AtComma("composite literal", Token::kRBrace)) break;
    Next();
  }
  elts.MoveTo(&lit->elts);
  --expr_lev_;
  lit->rbrace = ExpectClosing(Token::kRBrace, "composite literal");
  return lit;
}

}  // namespace smelter::gofmt::internal
