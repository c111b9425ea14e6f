// Printing expressions and types.
#include <cmath>

#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {

// Without bracket positions the one-line shortcut in ExprListOf is not taken and sizes count as 0,
// so names break only where the source does. Callers pass false when the surrounding code already
// provides the indent.
void Printer::IdentList(const NodeList<Ident*>& list, bool indent) {
  ExprListOf(Position{}, list, 1, indent ? 0u : unsigned{kNoIndent}, Position{});
}

void Printer::ExprList(Position prev0, const NodeList<gofmt::Expr*>& list, int depth, unsigned mode, Position next0) {
  ExprListOf(prev0, list, depth, mode, next0);
}

// prev0 and next0 are the positions of the tokens around the list, usually its brackets, and are
// invalid when there are none. Key sizes are compared, and a closing comma added, only when they
// are known.
template <typename T>
void Printer::ExprListOf(Position prev0, const NodeList<T*>& list, int depth, unsigned mode, Position next0) {
  if (list.empty()) return;
  SrcPos prev = prev0.IsValid() ? PosFor(prev0) : SrcPos{};
  SrcPos next = next0.IsValid() ? PosFor(next0) : SrcPos{};
  int line = LineFor(list.front()->Pos());
  int end_line = LineFor(list.back()->End());

  if (prev.IsValid() && prev.line == line && line == end_line) {
    // All on one line.
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0) {
        SetPos(list[i]->Pos());  // comments before the next entry go after the comma
        Tok(Token::kComma);
        Space(Ws::kBlank);
      }
      Expr0(list[i], depth);
    }
    return;
  }

  // The entries span lines: break where the source does.
  Ws ws = (mode & kNoIndent) == 0 ? Ws::kIndent : Ws::kIgnore;
  // The first break is a form feed: this section must not align with what
  // came before.
  int prev_break = -1;
  // As in Parameters, ws turns to kIgnore once a break has queued the indent, so later breaks add
  // none and the end of the function knows whether to unindent.
  if (prev.IsValid() && prev.line < line && Linebreak(line, 0, ws, true) > 0) {
    ws = Ws::kIgnore;
    prev_break = 0;
  }
  int size = 0;
  // Alignment of keys breaks where a key's size differs too much from the
  // geometric mean of the sizes before it.
  double lnsum = 0;
  // count is the number of sizes summed in lnsum, so exp(lnsum / count) is their geometric mean.
  int count = 0;
  int prev_line = prev.line;
  for (size_t i = 0; i < list.size(); ++i) {
    if (out_.TooLong()) return;
    const gofmt::Expr* x = list[i];
    line = LineFor(x->Pos());
    bool use_ff = true;
    int prev_size = size;
    constexpr int kInf = 1000000;
    size = NodeSize(x, kInf);
    const auto* pair = As<KeyValueExpr>(x);
    // A pair is measured whole first. Any line break makes a measurement too long, so a pair whose
    // value spans lines gets size 0, which breaks the alignment both before and after it;
    // otherwise only the key's size matters.
    if (size <= kInf && prev.IsValid() && next.IsValid()) {
      if (pair != nullptr) size = NodeSize(pair->key, kInf);
    } else {
      size = 0;
    }
    if (prev_size > 0 && size > 0) {
      constexpr int kSmallSize = 40;
      // Small keys stay aligned whatever their ratio. A count of 0 must also be caught here,
      // before the division below.
      if (count == 0 || (prev_size <= kSmallSize && size <= kSmallSize)) {
        use_ff = false;
      } else {
        constexpr double kRatio = 2.5;
        double geomean = std::exp(lnsum / count);
        double ratio = size / geomean;
        // With a mean of 20, a key of 45 has the ratio 2.25 and stays aligned, while one of 60 has
        // 3 and starts a new section. The first test is the same limit for short keys: 15 against
        // a mean of 50 gives 0.3, and 2.5 * 0.3 is below 1.
        use_ff = kRatio * ratio <= 1 || kRatio <= ratio;
      }
    }
    bool needs_linebreak = 0 < prev_line && prev_line < line;
    if (i > 0) {
      if (!needs_linebreak) SetPos(x->Pos());
      Tok(Token::kComma);
      bool needs_blank = true;
      if (needs_linebreak) {
        // The second condition holds when the previous entry did not itself begin a line. If
        // entries 0 and 1 share a line and prev_break is 0, then 0 + 1 < 2 starts a new section at
        // entry 2, so rows holding different numbers of entries do not align.
        int nbreaks = Linebreak(line, 0, ws, use_ff || prev_break + 1 < static_cast<int>(i));
        if (nbreaks > 0) {
          ws = Ws::kIgnore;
          prev_break = static_cast<int>(i);
          needs_blank = false;
        }
        // Linebreak returns at least 2 for a new section or a blank line. Alignment does not
        // continue across either, so the mean starts afresh with this entry.
        if (nbreaks > 1) {
          lnsum = 0;
          count = 0;
        }
      }
      if (needs_blank) Space(Ws::kBlank);
    }
    if (list.size() > 1 && pair != nullptr && size > 0 && needs_linebreak) {
      // A key: value entry on a line of its own: the key is a cell, so that
      // the values of consecutive entries align.
      Expr(pair->key);
      Tok(pair->colon, Token::kColon);
      Space(Ws::kVtab);
      Expr(pair->value);
    } else {
      Expr0(x, depth);
    }
    // Size 0 marks an entry that takes no part in alignment, and its logarithm would ruin the sum.
    if (size > 0) {
      lnsum += std::log(static_cast<double>(size));
      ++count;
    }
    // Using the end of the entry means that "}, {" stays on one line when the source has it so,
    // even though the entry before it spans lines.
    prev_line = LineFor(x->End());
  }

  // Go would insert a semicolon after the last entry if the line ended there without a comma.
  // Callers leave out kCommaTerm where a comma may not follow the entry.
  if ((mode & kCommaTerm) != 0 && next.IsValid() && pos_.line < next.line) {
    // A comma ends the list when the closing token is on a later line.
    Tok(Token::kComma);
    // The unindent is queued only if this call opened an indent, and before the form feed, so the
    // closing token starts its line at the outer level.
    if (ws == Ws::kIgnore && (mode & kNoIndent) == 0) Space(Ws::kUnindent);
    Space(Ws::kFormfeed);
    return;
  }
  if (ws == Ws::kIgnore && (mode & kNoIndent) == 0) Space(Ws::kUnindent);
}

void Printer::BinaryExpr(const gofmt::BinaryExpr* x, int prec1, int cutoff, int depth) {
  int prec = Precedence(x->op);
  if (prec < prec1) {
    // Only for trees not made by the parser (it keeps the parentheses).
    Tok(Token::kLParen);
    Expr0(x, ReduceDepth(depth));
    Tok(Token::kRParen);
    return;
  }
  // Blanks depend on how tightly the operator binds relative to the cutoff. With Go's precedences,
  // + is 4 and * is 5, so a cutoff of 5 gives "a + b*c".
  bool print_blank = prec < cutoff;
  Ws ws = Ws::kIndent;
  Expr1(x->x, prec, depth + DiffPrec(x->x, prec));
  if (print_blank) Space(Ws::kBlank);
  int xline = pos_.line;  // before the operator, which may be on the next line
  int yline = LineFor(x->y->Pos());
  Tok(x->op_pos, x->op);
  // The break goes after the operator, because Go would end the statement at a line that finishes
  // with an operand. Operands that share a line, or have no known line, stay together.
  if (xline != yline && xline > 0 && yline > 0) {
    // At least one line break, but keep a blank line of the source.
    if (Linebreak(yline, 1, ws, true) > 0) {
      ws = Ws::kIgnore;
      print_blank = false;
    }
  }
  if (print_blank) Space(Ws::kBlank);
  // Asking for prec + 1 on the right and plain prec on the left follows left associativity: a tree
  // for a - b - c prints as it is, while b - c as the right operand of a - gets parentheses.
  Expr1(x->y, prec + 1, depth + 1);
  if (ws == Ws::kIgnore) Space(Ws::kUnindent);
}

// A suffix that follows an operand: a selector, a type assertion, an index
// or slice, or a call (but for a call of a function type, which goes in
// parentheses).
static bool IsChainLink(const gofmt::Expr* x) {
  switch (x->kind) {
    case NodeKind::kSelectorExpr:
    case NodeKind::kTypeAssertExpr:
    case NodeKind::kIndexExpr:
    case NodeKind::kIndexListExpr:
    case NodeKind::kSliceExpr: return true;
    case NodeKind::kCallExpr: return As<FuncType>(static_cast<const CallExpr*>(x)->fun) == nullptr;
    default: return false;
  }
}

// The operand a chain link follows.
static const gofmt::Expr* LinkOperand(const gofmt::Expr* x) {
  switch (x->kind) {
    case NodeKind::kSelectorExpr: return static_cast<const gofmt::SelectorExpr*>(x)->x;
    case NodeKind::kTypeAssertExpr: return static_cast<const TypeAssertExpr*>(x)->x;
    case NodeKind::kIndexExpr: return static_cast<const IndexExpr*>(x)->x;
    case NodeKind::kIndexListExpr: return static_cast<const IndexListExpr*>(x)->x;
    case NodeKind::kSliceExpr: return static_cast<const SliceExpr*>(x)->x;
    default: return static_cast<const CallExpr*>(x)->fun;
  }
}

// A chain a.b(c)[d].(T)... is as deep as it is long: its links are found
// first, then printed from the innermost operand outwards, each after the
// one it follows, without a call per link. Each link's depth is the one
// its operand is printed with: the depth given to the link, set back to 1
// by an index or slice, and raised by a call of several arguments.
void Printer::Chain(const gofmt::Expr* expr, int depth) {
  const size_t base = chain_.size();
  const gofmt::Expr* x = expr;
  bool is_method = false;  // a selector that is the function of a call
  for (;;) {
    int operand_depth = depth;
    switch (x->kind) {
      case NodeKind::kIndexExpr:
      case NodeKind::kIndexListExpr:
      case NodeKind::kSliceExpr: operand_depth = 1; break;
      case NodeKind::kCallExpr:
        if (static_cast<const CallExpr*>(x)->args.size() > 1) operand_depth = depth = depth + 1;
        break;
      default: break;
    }
    chain_.push_back({x, depth, is_method});
    const gofmt::Expr* operand = LinkOperand(x);
    is_method = x->kind == NodeKind::kCallExpr && operand->kind == NodeKind::kSelectorExpr;
    depth = operand_depth;
    if (!IsChainLink(operand)) {
      Expr1(operand, kHighestPrec, depth);
      break;
    }
    x = operand;
  }
  // Links are copied out: those printed in their arguments use the list too.
  bool indented = false;  // whether the last selector printed went on a new line
  for (size_t i = chain_.size(); i-- > base;) {
    const ChainLink link = chain_[i];
    indented = LinkTail(link.x, link.depth, link.is_method, indented);
  }
  chain_.resize(base);
}

// What follows the operand of a link. fun_indented: the call's function, a
// selector, went on a new line.
bool Printer::LinkTail(const gofmt::Expr* expr, int depth, bool is_method, bool fun_indented) {
  switch (expr->kind) {
    case NodeKind::kSelectorExpr: {
      const auto* x = static_cast<const gofmt::SelectorExpr*>(expr);
      Tok(Token::kPeriod);
      if (int line = LineFor(x->sel->Pos()); pos_.IsValid() && pos_.line < line) {
        Space(Ws::kIndent);
        Space(Ws::kNewline);
        Name(x->sel);
        if (!is_method) Space(Ws::kUnindent);
        return true;
      }
      Name(x->sel);
      return false;
    }
    case NodeKind::kTypeAssertExpr: {
      const auto* x = static_cast<const TypeAssertExpr*>(expr);
      Tok(Token::kPeriod);
      Tok(x->lparen, Token::kLParen);
      if (x->type != nullptr) {
        Expr(x->type);
      } else {
        Tok(Token::kType);
      }
      Tok(x->rparen, Token::kRParen);
      return false;
    }
    case NodeKind::kIndexExpr: {
      const auto* x = static_cast<const IndexExpr*>(expr);
      Tok(x->lbrack, Token::kLBrack);
      Expr0(x->index, depth + 1);
      Tok(x->rbrack, Token::kRBrack);
      return false;
    }
    case NodeKind::kIndexListExpr: {
      const auto* x = static_cast<const IndexListExpr*>(expr);
      Tok(x->lbrack, Token::kLBrack);
      ExprList(x->lbrack, x->indices, depth + 1, kCommaTerm, x->rbrack);
      Tok(x->rbrack, Token::kRBrack);
      return false;
    }
    case NodeKind::kSliceExpr: {
      const auto* x = static_cast<const SliceExpr*>(expr);
      Tok(x->lbrack, Token::kLBrack);
      const gofmt::Expr* idx[3] = {x->low, x->high, x->max};
      int n = x->slice3 ? 3 : 2;
      bool needs_blanks = false;
      if (depth <= 1) {
        int count = 0;
        bool binaries = false;
        for (int i = 0; i < n; ++i) {
          if (idx[i] != nullptr) {
            ++count;
            if (As<gofmt::BinaryExpr>(idx[i]) != nullptr) binaries = true;
          }
        }
        needs_blanks = count > 1 && binaries;
      }
      for (int i = 0; i < n; ++i) {
        if (i > 0) {
          if (idx[i - 1] != nullptr && needs_blanks) Space(Ws::kBlank);
          Tok(Token::kColon);
          if (idx[i] != nullptr && needs_blanks) Space(Ws::kBlank);
        }
        if (idx[i] != nullptr) Expr0(idx[i], depth + 1);
      }
      Tok(x->rbrack, Token::kRBrack);
      return false;
    }
    default: {
      const auto* x = static_cast<const CallExpr*>(expr);
      const bool was_indented = x->fun->kind == NodeKind::kSelectorExpr && fun_indented;
      Tok(x->lparen, Token::kLParen);
      if (x->ellipsis.IsValid()) {
        ExprList(x->lparen, x->args, depth, 0, x->ellipsis);
        Tok(x->ellipsis, Token::kEllipsis);
        if (x->rparen.IsValid() && LineFor(x->ellipsis) < LineFor(x->rparen)) {
          Tok(Token::kComma);
          Space(Ws::kFormfeed);
        }
      } else {
        ExprList(x->lparen, x->args, depth, kCommaTerm, x->rparen);
      }
      Tok(x->rparen, Token::kRParen);
      if (was_indented) Space(Ws::kUnindent);
      return false;
    }
  }
}

void Printer::FuncLitExpr(const FuncLit* x) {
  Tok(x->type->Pos(), Token::kFunc);
  // The header starts at the func keyword.
  int start_col = out_.Column() - 4;
  Signature(x->type);
  // A blank rather than a cell separator goes before a one-line body here, so a function literal
  // does not align with the lines around it as a declared function does.
  FuncBody(DistanceFrom(x->type->Pos(), start_col), Ws::kBlank, x->body);
}

// Whether printing x starts with printing its first operand (or x is a name
// or literal), whose position is then x's own. (Finding a node's position walks down to its first leaf;
// doing it at every level of a long chain a.b.c... or a+b+c... would make
// printing the chain quadratic.)
static bool StartsWithOperand(const gofmt::Expr* x) {
  switch (x->kind) {
    case NodeKind::kIdent:
    case NodeKind::kBasicLit:  // these carry their own position

    case NodeKind::kBinaryExpr:
    case NodeKind::kKeyValueExpr:
    case NodeKind::kSelectorExpr:
    case NodeKind::kIndexExpr:
    case NodeKind::kIndexListExpr:
    case NodeKind::kSliceExpr:
    case NodeKind::kTypeAssertExpr: return true;
    // A call whose callee is a function type is printed with a parenthesis first, so its position
    // must be set before that token.
    case NodeKind::kCallExpr: return As<FuncType>(static_cast<const CallExpr*>(x)->fun) == nullptr;
    default: return false;
  }
}

void Printer::Expr1(const gofmt::Expr* expr, int prec1, int depth) {
  if (out_.TooLong()) return;
  if (!StartsWithOperand(expr)) SetPos(expr->Pos());
  switch (expr->kind) {
    case NodeKind::kIdent: Name(static_cast<const Ident*>(expr)); break;
    case NodeKind::kBinaryExpr: {
      const auto* x = static_cast<const gofmt::BinaryExpr*>(expr);
      if (depth < 1) depth = 1;
      BinaryExpr(x, prec1, Cutoff(x, depth, &shared_->binary_facts), depth);
      break;
    }
    case NodeKind::kKeyValueExpr: {
      const auto* x = static_cast<const KeyValueExpr*>(expr);
      Expr(x->key);
      Tok(x->colon, Token::kColon);
      Space(Ws::kBlank);
      Expr(x->value);
      break;
    }
    case NodeKind::kStarExpr: {
      const auto* x = static_cast<const StarExpr*>(expr);
      if (kUnaryPrec < prec1) {
        Tok(Token::kLParen);
        Tok(Token::kMul);
        Expr(x->x);
        Tok(Token::kRParen);
      } else {
        Tok(Token::kMul);
        Expr(x->x);
      }
      break;
    }
    case NodeKind::kUnaryExpr: {
      const auto* x = static_cast<const UnaryExpr*>(expr);
      if (kUnaryPrec < prec1) {
        Tok(Token::kLParen);
        Expr(x);
        Tok(Token::kRParen);
      } else {
        Tok(x->op);
        Expr1(x->x, kUnaryPrec, depth);
      }
      break;
    }
    case NodeKind::kBasicLit: Lit(static_cast<const BasicLit*>(expr)); break;
    case NodeKind::kFuncLit: FuncLitExpr(static_cast<const FuncLit*>(expr)); break;
    case NodeKind::kParenExpr: {
      const auto* x = static_cast<const ParenExpr*>(expr);
      if (As<ParenExpr>(x->x) != nullptr) {
        Expr0(x->x, depth);  // no parentheses around parentheses
      } else {
        Tok(Token::kLParen);
        Expr0(x->x, ReduceDepth(depth));
        Tok(x->rparen, Token::kRParen);
      }
      break;
    }
    case NodeKind::kSelectorExpr:
    case NodeKind::kTypeAssertExpr:
    case NodeKind::kIndexExpr:
    case NodeKind::kIndexListExpr:
    case NodeKind::kSliceExpr: Chain(expr, depth); break;
    case NodeKind::kCallExpr: {
      const auto* x = static_cast<const CallExpr*>(expr);
      if (As<FuncType>(x->fun) == nullptr) {
        Chain(expr, depth);
        break;
      }
      // A call of a function type: (func())(...).
      if (x->args.size() > 1) ++depth;
      Tok(Token::kLParen);
      Expr1(x->fun, kHighestPrec, depth);
      Tok(Token::kRParen);
      LinkTail(x, depth, false, false);
      break;
    }
    case NodeKind::kCompositeLit: {
      const auto* x = static_cast<const CompositeLit*>(expr);
      if (x->type != nullptr) Expr1(x->type, kHighestPrec, depth);
      ++level_;
      Tok(x->lbrace, Token::kLBrace);
      ExprList(x->lbrace, x->elts, 1, kCommaTerm, x->rbrace);
      // No line break after a /* */ comment before the closing brace (there
      // may be no comma), and no blank either unless the literal is empty.
      unsigned mode = kNoExtraLinebreak;
      if (!x->elts.empty()) mode |= kNoExtraBlank;
      // The indent lets a lone comment inside take the right indentation.
      Space(Ws::kIndent);
      Space(Ws::kUnindent);
      Toggle(mode);
      Tok(x->rbrace, Token::kRBrace);
      Toggle(mode);
      --level_;
      break;
    }
    case NodeKind::kEllipsis: {
      const auto* x = static_cast<const Ellipsis*>(expr);
      Tok(Token::kEllipsis);
      if (x->elt != nullptr) Expr(x->elt);
      break;
    }
    case NodeKind::kArrayType: {
      const auto* x = static_cast<const ArrayType*>(expr);
      Tok(Token::kLBrack);
      if (x->len != nullptr) Expr(x->len);
      Tok(Token::kRBrack);
      Expr(x->elt);
      break;
    }
    case NodeKind::kStructType: {
      Tok(Token::kStruct);
      FieldListBody(static_cast<const StructType*>(expr)->fields, true);
      break;
    }
    case NodeKind::kFuncType: {
      Tok(Token::kFunc);
      Signature(static_cast<const FuncType*>(expr));
      break;
    }
    case NodeKind::kInterfaceType: {
      Tok(Token::kInterface);
      FieldListBody(static_cast<const InterfaceType*>(expr)->methods, false);
      break;
    }
    case NodeKind::kMapType: {
      const auto* x = static_cast<const MapType*>(expr);
      Tok(Token::kMap);
      Tok(Token::kLBrack);
      Expr(x->key);
      Tok(Token::kRBrack);
      Expr(x->value);
      break;
    }
    case NodeKind::kChanType: {
      const auto* x = static_cast<const ChanType*>(expr);
      switch (x->dir) {
        case ChanDir::kBoth: Tok(Token::kChan); break;
        case ChanDir::kRecv:
          Tok(Token::kArrow);
          Tok(Token::kChan);
          break;
        case ChanDir::kSend:
          Tok(Token::kChan);
          Tok(x->arrow, Token::kArrow);
          break;
      }
      Space(Ws::kBlank);
      Expr(x->value);
      break;
    }
    default: break;
  }
}

}  // namespace smelter::gofmt::printer_detail
