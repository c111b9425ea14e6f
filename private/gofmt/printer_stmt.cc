// Printing statements and blocks.
#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {

// Prints the statements one per line, with the list indented when nindent is above 0. Block passes
// 0 for switch and select bodies, so their clauses stay at the level of the keyword.
// next_is_rbrace can reach the last statement alone, where a trailing label needs it.
void Printer::StmtList(const NodeList<gofmt::Stmt*>& list, int nindent, bool next_is_rbrace) {
  if (nindent > 0) Space(Ws::kIndent);
  int line = 0;
  size_t i = 0;  // statements printed so far (empty ones are dropped)
  for (size_t k = 0; k < list.size(); ++k) {
    const gofmt::Stmt* s = list[k];
    // Skipped before the line break is asked for, so a stray semicolon leaves no line of its own.
    if (As<EmptyStmt>(s) != nullptr) continue;
    if (!out_.empty()) {
      // Case clauses (nindent 0) and statements after one spanning lines
      // start a new section.
      Linebreak(LineFor(s->Pos()), 1, Ws::kIgnore, i == 0 || nindent == 0 || LinesFrom(line) > 0);
    }
    // The line noted here is read by LinesFrom on the next round, to learn whether this statement
    // spanned lines.
    RecordLine(&line);
    Stmt(s, next_is_rbrace && i + 1 == list.size());
    // A label takes a line of its own: count from the labelled statement.
    for (const gofmt::Stmt* t = s;;) {
      const auto* lt = As<LabeledStmt>(t);
      if (lt == nullptr) break;
      ++line;
      t = lt->stmt;
    }
    ++i;
  }
  if (nindent > 0) Space(Ws::kUnindent);
}

// Expects the cursor to be right after the header. The break before the closing brace is asked for
// even when the list is empty, which is why the select case treats an empty body itself.
void Printer::Block(const BlockStmt* b, int nindent) {
  Tok(b->lbrace, Token::kLBrace);
  StmtList(b->list, nindent, true);
  Linebreak(LineFor(b->rbrace), 1, Ws::kIgnore, true);
  Tok(b->rbrace, Token::kRBrace);
}

bool Printer::IndentList(const NodeList<gofmt::Expr*>& list) const {
  // Indent results when an entry does not start on the line where the one
  // before it ends, or when more than one entry spans lines.
  if (list.size() < 2) return false;
  int b = LineFor(list.front()->Pos());
  int e = LineFor(list.back()->End());
  // A list that sits on one line, or has no usable line number, needs no indent.
  if (!(0 < b && b < e)) return false;
  int n = 0;
  // Starting at the first entry's own line keeps that entry from triggering the test below.
  int line = b;
  for (const gofmt::Expr* x : list) {
    int xb = LineFor(x->Pos());
    int xe = LineFor(x->End());
    if (line < xb) return true;
    if (xb < xe) ++n;
    line = xe;
  }
  return n > 1;
}

// Prints what stands between if, switch or for and the opening brace, including the blanks on both
// sides. needs_blank tells whether the last thing written was an operand; after a semicolon or the
// keyword the blank is already there, so "for {" gets a single one.
void Printer::ControlClause(bool is_for, const gofmt::Stmt* init, const gofmt::Expr* expr, const gofmt::Stmt* post) {
  Space(Ws::kBlank);
  bool needs_blank = false;
  // Without init and post the semicolons go: "for ; x < 5; {" comes out as "for x < 5 {".
  if (init == nullptr && post == nullptr) {
    if (expr != nullptr) {
      Expr(StripParens(expr));
      needs_blank = true;
    }
  } else {
    if (init != nullptr) Stmt(init, false);
    Tok(Token::kSemicolon);
    Space(Ws::kBlank);
    if (expr != nullptr) {
      Expr(StripParens(expr));
      needs_blank = true;
    }
    if (is_for) {
      Tok(Token::kSemicolon);
      Space(Ws::kBlank);
      // The second semicolon has just written its own blank, so "for i := 0; ; {" must not get
      // another before the brace.
      needs_blank = false;
      if (post != nullptr) {
        Stmt(post, false);
        needs_blank = true;
      }
    }
  }
  if (needs_blank) Space(Ws::kBlank);
}

// Prints one statement without the line break around it, which is left to StmtList and Block.
// Nested statements come back through here, so the length check on entry also cuts short the rest
// of a deep tree.
void Printer::Stmt(const gofmt::Stmt* stmt, bool next_is_rbrace) {
  if (out_.TooLong()) return;
  SetPos(stmt->Pos());
  switch (stmt->kind) {
    case NodeKind::kDeclStmt: Decl(static_cast<const DeclStmt*>(stmt)->decl); break;
    case NodeKind::kEmptyStmt: break;
    case NodeKind::kLabeledStmt: {
      const auto* s = static_cast<const LabeledStmt*>(stmt);
      // A correcting unindent: labels sit one level out.
      Space(Ws::kUnindent);
      Expr(s->label);
      Tok(s->colon, Token::kColon);
      Space(Ws::kIndent);
      if (const auto* e = As<EmptyStmt>(s->stmt)) {
        // A label with nothing after it may stand alone only before a closing brace. Elsewhere the
        // semicolon must be written out, or the label would attach to the next statement when the
        // output is parsed again.
        if (!next_is_rbrace) {
          Space(Ws::kNewline);
          Tok(e->semicolon, Token::kSemicolon);
          break;
        }
      } else {
        Linebreak(LineFor(s->stmt->Pos()), 1, Ws::kIgnore, true);
      }
      Stmt(s->stmt, next_is_rbrace);
      break;
    }
    case NodeKind::kExprStmt: Expr0(static_cast<const ExprStmt*>(stmt)->x, 1); break;
    case NodeKind::kSendStmt: {
      const auto* s = static_cast<const SendStmt*>(stmt);
      Expr0(s->chan, 1);
      Space(Ws::kBlank);
      Tok(s->arrow, Token::kArrow);
      Space(Ws::kBlank);
      Expr0(s->value, 1);
      break;
    }
    case NodeKind::kIncDecStmt: {
      const auto* s = static_cast<const IncDecStmt*>(stmt);
      Expr0(s->x, 2);
      Tok(s->tok_pos, s->tok);
      break;
    }
    case NodeKind::kAssignStmt: {
      const auto* s = static_cast<const AssignStmt*>(stmt);
      // Depth 2 sets operators tighter when both sides are lists: "a, b = x+1, y+2", but "a = x +
      // 1".
      int depth = s->lhs.size() > 1 && s->rhs.size() > 1 ? 2 : 1;
      ExprList(s->Pos(), s->lhs, depth, 0, s->tok_pos);
      Space(Ws::kBlank);
      Tok(s->tok_pos, s->tok);
      Space(Ws::kBlank);
      ExprList(s->tok_pos, s->rhs, depth, 0, Position{});
      break;
    }
    case NodeKind::kGoStmt:
      Tok(Token::kGo);
      Space(Ws::kBlank);
      Expr(static_cast<const GoStmt*>(stmt)->call);
      break;
    case NodeKind::kDeferStmt:
      Tok(Token::kDefer);
      Space(Ws::kBlank);
      Expr(static_cast<const DeferStmt*>(stmt)->call);
      break;
    case NodeKind::kReturnStmt: {
      const auto* s = static_cast<const ReturnStmt*>(stmt);
      Tok(Token::kReturn);
      if (!s->results.empty()) {
        Space(Ws::kBlank);
        // The indent is put around the whole list here, so ExprList is told kNoIndent; the other
        // branch leaves indenting to it.
        if (IndentList(s->results)) {
          Space(Ws::kIndent);
          ExprList(Position{}, s->results, 1, kNoIndent, Position{});
          Space(Ws::kUnindent);
        } else {
          ExprList(Position{}, s->results, 1, 0, Position{});
        }
      }
      break;
    }
    case NodeKind::kBranchStmt: {
      const auto* s = static_cast<const BranchStmt*>(stmt);
      Tok(s->tok);
      if (s->label != nullptr) {
        Space(Ws::kBlank);
        Expr(s->label);
      }
      break;
    }
    case NodeKind::kBlockStmt: Block(static_cast<const BlockStmt*>(stmt), 1); break;
    case NodeKind::kIfStmt: {
      const auto* s = static_cast<const IfStmt*>(stmt);
      Tok(Token::kIf);
      ControlClause(false, s->init, s->cond, nullptr);
      Block(s->body, 1);
      if (s->else_ != nullptr) {
        Space(Ws::kBlank);
        Tok(Token::kElse);
        Space(Ws::kBlank);
        // An "else if" is an IfStmt in else_, so a chain prints by recursion and stays on the line
        // of the closing brace.
        Stmt(s->else_, next_is_rbrace);
      }
      break;
    }
    case NodeKind::kCaseClause: {
      const auto* s = static_cast<const CaseClause*>(stmt);
      if (!s->is_default) {
        Tok(Token::kCase);
        Space(Ws::kBlank);
        ExprList(s->Pos(), s->list, 1, 0, s->colon);
      } else {
        Tok(Token::kDefault);
      }
      Tok(s->colon, Token::kColon);
      StmtList(s->body, 1, next_is_rbrace);
      break;
    }
    case NodeKind::kSwitchStmt: {
      const auto* s = static_cast<const SwitchStmt*>(stmt);
      Tok(Token::kSwitch);
      ControlClause(false, s->init, s->tag, nullptr);
      // With 0 the clauses line up with the switch keyword, and each clause indents its own body
      // by one through StmtList.
      Block(s->body, 0);
      break;
    }
    case NodeKind::kTypeSwitchStmt: {
      const auto* s = static_cast<const TypeSwitchStmt*>(stmt);
      Tok(Token::kSwitch);
      // ControlClause does not fit here, since the guard is a statement and not an expression.
      if (s->init != nullptr) {
        Space(Ws::kBlank);
        Stmt(s->init, false);
        Tok(Token::kSemicolon);
      }
      Space(Ws::kBlank);
      Stmt(s->assign, false);
      Space(Ws::kBlank);
      Block(s->body, 0);
      break;
    }
    case NodeKind::kCommClause: {
      const auto* s = static_cast<const CommClause*>(stmt);
      if (s->comm != nullptr) {
        Tok(Token::kCase);
        Space(Ws::kBlank);
        Stmt(s->comm, false);
      } else {
        Tok(Token::kDefault);
      }
      Tok(s->colon, Token::kColon);
      StmtList(s->body, 1, next_is_rbrace);
      break;
    }
    case NodeKind::kSelectStmt: {
      const auto* s = static_cast<const SelectStmt*>(stmt);
      Tok(Token::kSelect);
      Space(Ws::kBlank);
      const BlockStmt* body = s->body;
      // Prints "select {}" on one line. A comment before the closing brace needs the line breaks
      // that Block makes.
      if (body->list.empty() && !CommentBefore(PosFor(body->rbrace))) {
        Tok(body->lbrace, Token::kLBrace);
        Tok(body->rbrace, Token::kRBrace);
      } else {
        Block(body, 0);
      }
      break;
    }
    case NodeKind::kForStmt: {
      const auto* s = static_cast<const ForStmt*>(stmt);
      Tok(Token::kFor);
      ControlClause(true, s->init, s->cond, s->post);
      Block(s->body, 1);
      break;
    }
    case NodeKind::kRangeStmt: {
      const auto* s = static_cast<const RangeStmt*>(stmt);
      Tok(Token::kFor);
      Space(Ws::kBlank);
      if (s->key != nullptr) {
        Expr(s->key);
        if (s->value != nullptr) {
          // The tree gives no position for the comma, so it borrows that of the value, which keeps
          // comments on the right side of it.
          SetPos(s->value->Pos());
          Tok(Token::kComma);
          Space(Ws::kBlank);
          Expr(s->value);
        }
        Space(Ws::kBlank);
        Tok(s->tok_pos, s->tok);
        Space(Ws::kBlank);
      }
      Tok(Token::kRange);
      Space(Ws::kBlank);
      Expr(StripParens(s->x));
      Space(Ws::kBlank);
      Block(s->body, 1);
      break;
    }
    default: break;
  }
}

}  // namespace smelter::gofmt::printer_detail
