// Parsing of statements.
#include "private/gofmt/parser_impl.h"

namespace smelter::gofmt::internal {

namespace {

bool IsAssignOp(Token t) {
  switch (t) {
    case Token::kAssign:
    case Token::kDefine:
    case Token::kAddAssign:
    case Token::kSubAssign:
    case Token::kMulAssign:
    case Token::kQuoAssign:
    case Token::kRemAssign:
    case Token::kAndAssign:
    case Token::kOrAssign:
    case Token::kXorAssign:
    case Token::kShlAssign:
    case Token::kShrAssign:
    case Token::kAndNotAssign: return true;
    default: return false;
  }
}

// An assertion with a null type stands for x.(type); x.(T) has its type set and does not match.
bool IsTypeSwitchAssert(const Expr* x) {
  auto* ta = As<TypeAssertExpr>(x);
  return ta != nullptr && ta->type == nullptr;
}

// Matches x.(type) alone or v := x.(type) with one operand on each side; v = x.(type) does not
// match. ParseSwitchStmt passes null when the switch has no tag, so this relies on As accepting
// null.
bool IsTypeSwitchGuard(const Stmt* s) {
  if (auto* e = As<ExprStmt>(s)) return IsTypeSwitchAssert(e->x);
  if (auto* a = As<AssignStmt>(s)) {
    return a->tok == Token::kDefine && a->lhs.size() == 1 && a->rhs.size() == 1 && IsTypeSwitchAssert(a->rhs.front());
  }
  return false;
}

}  // namespace

// Serves blocks and clause bodies alike, so it stops at case and default as well as at the closing
// brace. The stopping token is left for the caller to consume.
NodeList<Stmt*> Parser::ParseStmtList() {
  auto list = List<Stmt>();
  while (tok_ != Token::kCase && tok_ != Token::kDefault && tok_ != Token::kRBrace && tok_ != Token::kEOF) {
    list.PushBack(ParseStmt());
  }
  return list.Take();
}

BlockStmt* Parser::ParseBlock() {
  DepthGuard guard(this, false);  // its statements are the levels
  auto* b = New<BlockStmt>();
  b->lbrace = Expect(Token::kLBrace);
  b->list = ParseStmtList();
  b->rbrace = Expect(Token::kRBrace);
  return b;
}

// Picks the statement form from its first token. ParseSimpleStmt leaves the semicolon to this
// method, while ParseIfStmt, ParseForStmt and the other compound parsers consume their own, so no
// second ExpectSemi may follow them.
Stmt* Parser::ParseStmt() {
  DepthGuard guard(this);
  RhsScope rhs(this, false);
  switch (tok_) {
    case Token::kConst:
    case Token::kType:
    case Token::kVar: {
      auto* d = New<DeclStmt>();
      d->decl = ParseGenDecl(tok_);
      return d;
    }
    case Token::kIdent:
    case Token::kInt:
    case Token::kFloat:
    case Token::kImag:
    case Token::kChar:
    case Token::kString:
    case Token::kFunc:
    case Token::kLParen:
    case Token::kLBrack:
    case Token::kStruct:
    case Token::kMap:
    case Token::kChan:
    case Token::kInterface:
    case Token::kAdd:
    case Token::kSub:
    case Token::kMul:
    case Token::kAnd:
    case Token::kXor:
    case Token::kArrow:
    case Token::kNot: {
      Stmt* s = ParseSimpleStmt(kLabelOk, nullptr);
      // The inner ParseStmt of a label has already dealt with the semicolon, as in L: x++; and
      // asking for another would report an error at the next statement.
      if (s->kind != NodeKind::kLabeledStmt) ExpectSemi();
      return s;
    }
    case Token::kGo:
    case Token::kDefer: return ParseGoDefer(tok_);
    case Token::kReturn: {
      auto* r = New<ReturnStmt>();
      r->return_pos = pos_;
      Next();
      if (tok_ != Token::kSemicolon && tok_ != Token::kRBrace) r->results = ParseRhsList();
      for (Expr* x : r->results) CheckExpr(x);
      ExpectSemi();
      return r;
    }
    case Token::kBreak:
    case Token::kContinue:
    case Token::kGoto:
    case Token::kFallthrough: {
      auto* b = New<BranchStmt>();
      b->tok_pos = pos_;
      b->tok = tok_;
      Next();
      if (b->tok != Token::kFallthrough && tok_ == Token::kIdent) b->label = ParseIdent();
      ExpectSemi();
      return b;
    }
    case Token::kLBrace: {
      BlockStmt* b = ParseBlock();
      ExpectSemi();
      return b;
    }
    case Token::kIf: return ParseIfStmt();
    case Token::kSwitch: return ParseSwitchStmt();
    case Token::kSelect: return ParseSelectStmt();
    case Token::kFor: return ParseForStmt();
    case Token::kSemicolon: {
      auto* e = New<EmptyStmt>();
      e->semicolon = pos_;
      e->implicit = lit_ == "\n";
      Next();
      return e;
    }
    // ParseStmtList does not call this at a brace, but a label can, as in L: } where the label
    // still needs a statement. The brace is left unconsumed for the enclosing block.
    case Token::kRBrace: {
      auto* e = New<EmptyStmt>();
      e->semicolon = pos_;
      e->implicit = true;
      return e;
    }
    default: {
      auto* e = New<EmptyStmt>();
      e->semicolon = pos_;
      ErrorExpected(pos_, "statement");
      SkipToStmt();
      return e;
    }
  }
}

// Reads an expression list first and lets the next token decide between assignment, label, send,
// increment and plain expression. is_range is written only by make_range, which needs mode
// kRangeOk, so other modes may pass null. It is only ever set to true, so the caller must start it
// at false.
Stmt* Parser::ParseSimpleStmt(int mode, bool* is_range) {
  auto make_range = [&](NodeList<Expr*> lhs, Position tok_pos, Token tok) -> Stmt* {
    auto* r = New<RangeStmt>();
    if (lhs.size() > 2) Error(lhs[2]->Pos(), "expected at most 2 expressions");
    if (!lhs.empty()) r->key = lhs[0];
    if (lhs.size() > 1) r->value = lhs[1];
    r->tok_pos = tok_pos;
    r->tok = tok;
    r->range_pos = pos_;
    Next();
    r->x = ParseRhs();
    *is_range = true;
    return r;
  };
  // With no left side, as in for range x, key and value are not set and kIllegal marks the missing
  // operator.
  if (mode == kRangeOk && tok_ == Token::kRange) return make_range({}, Position{}, Token::kIllegal);

  NodeList<Expr*> lhs;
  {
    RhsScope rhs(this, false);
    lhs = ParseExprList();
  }
  if (IsAssignOp(tok_)) {
    Position tok_pos = pos_;
    Token tok = tok_;
    if (tok == Token::kDefine) {
      for (Expr* x : lhs) {
        if (x->kind != NodeKind::kIdent) Error(x->Pos(), "expected identifier on left side of :=");
      }
    }
    Next();
    if (mode == kRangeOk && tok_ == Token::kRange && (tok == Token::kAssign || tok == Token::kDefine)) {
      return make_range(std::move(lhs), tok_pos, tok);
    }
    auto* a = New<AssignStmt>();
    a->lhs = std::move(lhs);
    a->tok_pos = tok_pos;
    a->tok = tok;
    a->rhs = ParseRhsList();
    for (Expr* x : a->rhs) CheckExpr(x);
    return a;
  }
  // The left side of an assignment has returned above without CheckExpr; here the expressions are
  // used as values. Only the first is kept, so a stray a, b is reported and goes on as a.
  for (Expr* x : lhs) CheckExpr(x);
  if (lhs.size() > 1) ErrorExpected(lhs.front()->Pos(), "1 expression");
  switch (tok_) {
    case Token::kColon:
      // A label needs a plain identifier and mode kLabelOk. In an if or for header the colon is
      // reported and skipped, and the expression is kept.
      if (auto* label = As<Ident>(lhs.front()); label != nullptr && mode == kLabelOk) {
        auto* l = New<LabeledStmt>();
        l->label = label;
        l->colon = pos_;
        Next();
        l->stmt = ParseStmt();
        return l;
      }
      Error(pos_, "illegal label declaration");
      Next();  // the colon
      break;
    case Token::kArrow: {
      auto* s = New<SendStmt>();
      s->chan = lhs.front();
      s->arrow = pos_;
      Next();
      s->value = ParseRhs();
      return s;
    }
    case Token::kInc:
    case Token::kDec: {
      auto* s = New<IncDecStmt>();
      s->x = lhs.front();
      s->tok_pos = pos_;
      s->tok = tok_;
      Next();
      return s;
    }
    default: break;
  }
  auto* e = New<ExprStmt>();
  e->x = lhs.front();
  return e;
}

// Unwraps the expression from a header's simple statement. Null passes through, since for and
// switch may leave the expression out. Other statements become BadExpr, so if x = 1 { reports
// "found assignment". The hint is there because a composite literal's brace in a header can be
// taken for the start of the body.
Expr* Parser::MakeExpr(Stmt* s, const char* want) {
  if (s == nullptr) return nullptr;
  if (auto* e = As<ExprStmt>(s)) return e->x;
  const char* found = s->kind == NodeKind::kAssignStmt ? "assignment" : "simple statement";
  Error(s->Pos(),
        std::string("expected ") + want + ", found " + found + " (missing parentheses around composite literal?)");
  return BadExpr(s->Pos());
}

Stmt* Parser::ParseGoDefer(Token keyword) {
  Position pos = pos_;
  Next();
  Expr* x = ParseExpr();
  auto* call = As<CallExpr>(x);
  if (call == nullptr) {
    Error(x->End(),
          std::string("function must be invoked in ") + (keyword == Token::kGo ? "go" : "defer") + " statement");
  }
  ExpectSemi();
  if (keyword == Token::kGo) {
    auto* s = New<GoStmt>();
    s->go_pos = pos;
    s->call = call;
    return s;
  }
  auto* s = New<DeferStmt>();
  s->defer_pos = pos;
  s->call = call;
  return s;
}

Stmt* Parser::ParseIfStmt() {
  DepthGuard guard(this);  // a level besides its statement's, as is each else if
  auto* s = New<IfStmt>();
  s->if_pos = Expect(Token::kIf);
  if (tok_ == Token::kLBrace) Error(pos_, "missing condition in if statement");
  int outer = expr_lev_;
  // A negative level keeps the header's brace from being read as a composite literal: in if x == y
  // { it opens the body. The old level is restored before ParseBlock, where such literals are
  // allowed again.
  expr_lev_ = -1;
  Stmt* init = nullptr;
  if (tok_ == Token::kVar) {
    Next();
    Error(pos_, "var declaration not allowed in 'IF' initializer");
  }
  // The next token shows what this was. In if x := f(); x > 0 { the semicolon makes it the
  // initializer; in if ok { the brace comes at once and it moves to cond below.
  if (tok_ != Token::kSemicolon) init = ParseSimpleStmt(kBasic, nullptr);
  Stmt* cond = nullptr;
  if (tok_ != Token::kLBrace) {
    if (tok_ == Token::kSemicolon) {
      Position semi = pos_;
      // A line break before the brace makes the scanner insert a semicolon, so if x with { on the
      // next line lands here. lit_ must be read before Next moves on.
      bool newline = lit_ == "\n";
      Next();
      if (tok_ == Token::kLBrace && newline) {
        Error(semi, "unexpected newline, expecting { after if clause");
      } else if (tok_ == Token::kLBrace) {
        Error(pos_, "missing condition in if statement");
      }
    } else {
      ErrorExpected(pos_, "';'");
      Next();  // taken for the semicolon
      if (tok_ == Token::kLBrace) Error(pos_, "missing condition in if statement");
    }
    if (tok_ != Token::kLBrace) {
      cond = ParseSimpleStmt(kBasic, nullptr);
    }
  } else {
    cond = init;
    init = nullptr;
  }
  s->init = init;
  s->cond = MakeExpr(cond, "boolean expression");
  expr_lev_ = outer;
  s->body = ParseBlock();
  if (tok_ == Token::kElse) {
    s->else_pos = pos_;
    Next();
    if (tok_ == Token::kIf) {
      s->else_ = ParseIfStmt();
      return s;  // the inner if consumed the semicolon
    }
    if (tok_ != Token::kLBrace) ErrorExpected(pos_, "if statement or block");
    s->else_ = ParseBlock();
  }
  ExpectSemi();
  return s;
}

CaseClause* Parser::ParseCaseClause(bool type_switch) {
  auto* c = New<CaseClause>();
  c->case_pos = pos_;
  if (tok_ == Token::kCase) {
    Next();
    if (type_switch) {
      c->list.push_back(ParseType());
      while (tok_ == Token::kComma) {
        Next();
        c->list.push_back(ParseType());
      }
    } else {
      c->list = ParseRhsList();
    }
  } else {
    Expect(Token::kDefault);
    c->is_default = true;
  }
  c->colon = Expect(Token::kColon);
  c->body = ParseStmtList();
  return c;
}

Stmt* Parser::ParseSwitchStmt() {
  Position pos = Expect(Token::kSwitch);
  int outer = expr_lev_;
  expr_lev_ = -1;
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  if (tok_ != Token::kLBrace) {
    // Held in s2 until a semicolon shows it was the initializer. switch x := f(); y { ends with x
    // := f() in s1 and y in s2; switch x := f(); { ends with s2 null.
    if (tok_ != Token::kSemicolon) s2 = ParseSimpleStmt(kBasic, nullptr);
    if (tok_ == Token::kSemicolon) {
      Next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Token::kLBrace) s2 = ParseSimpleStmt(kBasic, nullptr);
    }
  }
  expr_lev_ = outer;
  // This must be settled before the clauses are parsed, since it decides whether case lists hold
  // types. A guard skips MakeExpr, which would reject v := x.(type) as an assignment.
  bool type_switch = IsTypeSwitchGuard(s2);
  Expr* tag = type_switch ? nullptr : MakeExpr(s2, "switch expression");
  auto* body = New<BlockStmt>();
  body->lbrace = Expect(Token::kLBrace);
  while (tok_ == Token::kCase || tok_ == Token::kDefault) {
    body->list.push_back(ParseCaseClause(type_switch));
  }
  body->rbrace = Expect(Token::kRBrace);
  ExpectSemi();
  if (type_switch) {
    auto* ts = New<TypeSwitchStmt>();
    ts->switch_pos = pos;
    ts->init = s1;
    ts->assign = s2;
    ts->body = body;
    return ts;
  }
  auto* sw = New<SwitchStmt>();
  sw->switch_pos = pos;
  sw->init = s1;
  sw->tag = tag;
  sw->body = body;
  return sw;
}

// The token after the first expression list tells three shapes apart: ch <- v is a send, v, ok :=
// <-ch an assignment with a single right operand, and <-ch alone an expression. For default, comm
// is not set.
CommClause* Parser::ParseCommClause() {
  auto* c = New<CommClause>();
  c->case_pos = pos_;
  if (tok_ == Token::kCase) {
    Next();
    NodeList<Expr*> lhs;
    {
      RhsScope rhs(this, false);
      lhs = ParseExprList();
    }
    if (tok_ == Token::kArrow) {
      if (lhs.size() > 1) ErrorExpected(lhs.front()->Pos(), "1 expression");
      auto* s = New<SendStmt>();
      s->chan = lhs.front();
      s->arrow = pos_;
      Next();
      s->value = ParseRhs();
      c->comm = s;
    } else if (tok_ == Token::kAssign || tok_ == Token::kDefine) {
      if (lhs.size() > 2) ErrorExpected(lhs.front()->Pos(), "1 or 2 expressions");
      auto* a = New<AssignStmt>();
      a->lhs = std::move(lhs);
      a->tok_pos = pos_;
      a->tok = tok_;
      Next();
      a->rhs.push_back(ParseRhs());
      c->comm = a;
    } else {
      if (lhs.size() > 1) ErrorExpected(lhs.front()->Pos(), "1 expression");
      auto* e = New<ExprStmt>();
      e->x = lhs.front();
      c->comm = e;
    }
  } else {
    Expect(Token::kDefault);
  }
  c->colon = Expect(Token::kColon);
  c->body = ParseStmtList();
  return c;
}

Stmt* Parser::ParseSelectStmt() {
  auto* s = New<SelectStmt>();
  s->select_pos = Expect(Token::kSelect);
  auto* body = New<BlockStmt>();
  body->lbrace = Expect(Token::kLBrace);
  while (tok_ == Token::kCase || tok_ == Token::kDefault) body->list.push_back(ParseCommClause());
  body->rbrace = Expect(Token::kRBrace);
  ExpectSemi();
  s->body = body;
  return s;
}

Stmt* Parser::ParseForStmt() {
  Position pos = Expect(Token::kFor);
  int outer = expr_lev_;
  expr_lev_ = -1;
  Stmt* s1 = nullptr;
  Stmt* s2 = nullptr;
  Stmt* s3 = nullptr;
  bool is_range = false;
  if (tok_ != Token::kLBrace) {
    // A lone statement stays in s2 as the condition or range clause, and a semicolon moves it to
    // s1. So for i := 0; i < n; i++ { puts i := 0 in s1, i < n in s2 and i++ in s3, while for ;; {
    // leaves all three null.
    if (tok_ != Token::kSemicolon) s2 = ParseSimpleStmt(kRangeOk, &is_range);
    if (!is_range && tok_ == Token::kSemicolon) {
      Next();
      s1 = s2;
      s2 = nullptr;
      if (tok_ != Token::kSemicolon) s2 = ParseSimpleStmt(kBasic, nullptr);
      ExpectSemi();
      if (tok_ != Token::kLBrace) s3 = ParseSimpleStmt(kBasic, nullptr);
    }
  }
  expr_lev_ = outer;
  BlockStmt* body = ParseBlock();
  ExpectSemi();
  if (is_range) {
    // The cast holds because is_range is set only when ParseSimpleStmt returns a RangeStmt, and
    // the semicolon branch that would move s2 is skipped in that case.
    auto* r = static_cast<RangeStmt*>(s2);
    r->for_pos = pos;
    r->body = body;
    return r;
  }
  auto* f = New<ForStmt>();
  f->for_pos = pos;
  f->init = s1;
  f->cond = MakeExpr(s2, "boolean or range expression");
  f->post = s3;
  f->body = body;
  return f;
}

}  // namespace smelter::gofmt::internal
