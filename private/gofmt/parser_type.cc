// Parsing of types: names, instances, arrays, structs, interfaces, maps,
// channels and signatures.
#include "private/gofmt/parser_impl.h"

namespace smelter::gofmt::internal {

// For places where a type is required. When the current token cannot start one, it is reported,
// the parser skips ahead and the caller gets BadExpr instead of null.
Expr* Parser::ParseType() {
  Expr* t = TryIdentOrType();
  if (t == nullptr) {
    Position pos = pos_;
    ErrorExpected(pos, "type");
    SkipToExprEnd();
    t = BadExpr(pos);
  }
  return t;
}

// For places where a type is optional: when the current token cannot start one, it returns null
// without consuming or reporting anything, which ParseResults relies on. A tilde does not count as
// a start; ParseTypeTerm handles it.
Expr* Parser::TryIdentOrType() {
  DepthGuard guard(this);
  switch (tok_) {
    case Token::kIdent: return ParseQualifiedType(ParseIdent());
    case Token::kLBrack: {
      Position lbrack = pos_;
      Next();
      return ParseArrayType(lbrack, nullptr);
    }
    case Token::kStruct: return ParseStructType();
    case Token::kMul: return ParsePointerType();
    case Token::kFunc: {
      Position pos = pos_;
      Next();
      return ParseFuncTypeRest(pos, false);
    }
    case Token::kInterface: return ParseInterfaceType();
    case Token::kMap: return ParseMapType();
    case Token::kChan:
    case Token::kArrow: return ParseChanType();
    case Token::kLParen: {
      auto* p = New<ParenExpr>();
      p->lparen = pos_;
      Next();
      p->x = ParseType();
      p->rparen = Expect(Token::kRParen);
      return p;
    }
    default: return nullptr;
  }
}

Expr* Parser::ParseQualifiedType(Ident* ident) {
  Expr* x = ident;
  if (tok_ == Token::kPeriod) {
    Next();
    auto* sel = New<SelectorExpr>();
    sel->x = ident;
    sel->sel = ParseIdent();
    x = sel;
  }
  if (tok_ == Token::kLBrack) x = ParseTypeInstance(x);
  return x;
}

namespace {

// T[int] gives an IndexExpr and T[int, string] an IndexListExpr. Callers pass at least one
// argument, putting in BadExpr when the brackets are empty.
Expr* MakeIndex(File* f, Expr* x, Position lbrack, NodeList<Expr*> args, Position rbrack) {
  if (args.size() == 1) {
    auto* ix = f->New<IndexExpr>();
    ix->x = x;
    ix->lbrack = lbrack;
    ix->index = args.front();
    ix->rbrack = rbrack;
    return ix;
  }
  auto* ix = f->New<IndexListExpr>();
  ix->x = x;
  ix->lbrack = lbrack;
  ix->indices = std::move(args);
  ix->rbrack = rbrack;
  return ix;
}

}  // namespace

Expr* Parser::ParseTypeInstance(Expr* x) {
  Position lbrack = Expect(Token::kLBrack);
  NodeList<Expr*> args;
  ++expr_lev_;
  while (tok_ != Token::kRBrack && tok_ != Token::kEOF) {
    args.push_back(ParseType());
    if (!AtComma("type argument list", Token::kRBrack)) break;
    Next();
  }
  --expr_lev_;
  Position rbrack = ExpectClosing(Token::kRBrack, "type argument list");
  if (args.empty()) {
    ErrorExpected(rbrack, "type argument list");
    args.push_back(BadExpr(rbrack));
  }
  return MakeIndex(file_, x, lbrack, std::move(args), rbrack);
}

// Called after a name, when the bracket may begin an array type for that name or type arguments to
// it. What follows the closing bracket decides: buf [8]byte gives an ArrayType, while List[int] at
// a line end gives an index node on x. An ArrayType leaves x out, so the caller must test for that
// kind and keep the name itself.
Expr* Parser::ParseArrayFieldOrTypeInstance(Expr* x) {
  Position lbrack = Expect(Token::kLBrack);
  if (tok_ == Token::kRBrack || tok_ == Token::kEllipsis) return ParseArrayType(lbrack, nullptr);
  NodeList<Expr*> args;
  ++expr_lev_;
  args.push_back(ParseExpr());
  ParseMoreTypeArgs(args);
  --expr_lev_;
  Position rbrack = Expect(Token::kRBrack);
  // Only a single argument can be an array length, so after Pair[K, V] no element type is looked
  // for.
  if (args.size() == 1) {
    if (Expr* elt = TryIdentOrType()) {
      auto* a = New<ArrayType>();
      a->lbrack = lbrack;
      a->len = args.front();
      a->elt = elt;
      return a;
    }
  }
  return MakeIndex(file_, x, lbrack, std::move(args), rbrack);
}

// The opening bracket is already consumed. With a null len, an immediate closing bracket keeps it
// null, which marks a slice; [...]T gets an Ellipsis node as its length.
Expr* Parser::ParseArrayType(Position lbrack, Expr* len) {
  if (len == nullptr && tok_ != Token::kRBrack) {
    if (tok_ == Token::kEllipsis) {
      auto* e = New<Ellipsis>();
      e->ellipsis = pos_;
      Next();
      len = e;
    } else {
      ++expr_lev_;
      len = ParseRhs();
      CheckExpr(len);
      --expr_lev_;
    }
  }
  if (tok_ == Token::kComma) Error(pos_, "unexpected comma; expecting ]");
  Expect(Token::kRBrack);
  auto* a = New<ArrayType>();
  a->lbrack = lbrack;
  a->len = len;
  a->elt = ParseType();
  return a;
}

StructType* Parser::ParseStructType() {
  auto* st = New<StructType>();
  st->struct_pos = Expect(Token::kStruct);
  auto* fl = New<FieldList>();
  fl->opening = Expect(Token::kLBrace);
  auto fields = List<Field>();
  while (tok_ == Token::kIdent || tok_ == Token::kMul || tok_ == Token::kLParen) {
    fields.PushBack(ParseFieldDecl());
  }
  fields.MoveTo(&fl->list);
  fl->closing = Expect(Token::kRBrace);
  st->fields = fl;
  return st;
}

Field* Parser::ParseFieldDecl() {
  auto* f = New<Field>();
  // Taken before the first token is consumed, and the line comment only after ExpectSemi, because
  // both members change as the parser moves on.
  f->doc = lead_comment_;
  if (tok_ == Token::kIdent) {
    Ident* name = ParseIdent();
    if (tok_ == Token::kPeriod || tok_ == Token::kString || tok_ == Token::kSemicolon || tok_ == Token::kRBrace) {
      f->type = ParseQualifiedType(name);  // embedded
    } else if (tok_ == Token::kLBrack) {
      Expr* t = ParseArrayFieldOrTypeInstance(name);
      // In a [4]int the result is an array type and a is the field's name; List[int] is an
      // embedded type and gets no name.
      if (t->kind == NodeKind::kArrayType) f->names.push_back(name);
      f->type = t;
    } else {
      f->names.push_back(name);
      while (tok_ == Token::kComma) {
        Next();
        f->names.push_back(ParseIdent());
      }
      f->type = ParseType();
    }
  } else if (tok_ == Token::kMul) {
    f->type = ParsePointerType();
  } else {
    f->type = ParseType();  // a parenthesized embedded type
  }
  if (tok_ == Token::kString) {
    auto* tag = New<BasicLit>();
    tag->value_pos = pos_;
    tag->end_ = end_;
    tag->tok = Token::kString;
    tag->value = lit_;
    // The value can differ in length from its source span, as when Go drops carriage returns from
    // a raw string. A 12-byte span with an 11-byte value is recorded here.
    if (end_.offset - pos_.offset != static_cast<int32_t>(lit_.size())) stripped_literals_.push_back(tag);
    Next();
    f->tag = tag;
  }
  ExpectSemi();
  f->comment = line_comment_;
  return f;
}

Expr* Parser::ParsePointerType() {
  auto* s = New<StarExpr>();
  s->star = Expect(Token::kMul);
  s->x = ParseType();
  return s;
}

Expr* Parser::ParseTypeTerm() {
  if (tok_ == Token::kTilde) {
    auto* u = New<UnaryExpr>();
    u->op_pos = pos_;
    u->op = Token::kTilde;
    Next();
    u->x = ParseType();
    return u;
  }
  return ParseType();
}

Expr* Parser::ParseTypeElem() { return ParseUnionRest(ParseTypeTerm()); }

// Builds a chain that leans left: A | B | C becomes (A | B) | C, the shape OpensWithArrayType
// walks down to reach the first term. Without a following | the operand comes back unchanged, so
// callers need not test for one.
Expr* Parser::ParseUnionRest(Expr* x) {
  while (tok_ == Token::kOr) {
    auto* b = New<BinaryExpr>();
    b->x = x;
    b->op_pos = pos_;
    b->op = Token::kOr;
    Next();
    b->y = ParseTypeTerm();
    x = b;
  }
  return x;
}

InterfaceType* Parser::ParseInterfaceType() {
  auto* it = New<InterfaceType>();
  it->interface_pos = Expect(Token::kInterface);
  auto* fl = New<FieldList>();
  fl->opening = Expect(Token::kLBrace);
  for (;;) {
    auto* f = New<Field>();
    f->doc = lead_comment_;
    if (tok_ == Token::kIdent) {
      Ident* id = ParseIdent();
      if (tok_ == Token::kLParen) {
        auto* ft = New<FuncType>();
        ft->params = ParseParameters(Token::kLParen, false);
        ft->results = ParseResults();
        f->names.push_back(id);
        f->type = ft;
      } else if (tok_ == Token::kLBrack) {
        // An instantiated embedded type, or a method with type parameters.
        Position lbrack = pos_;
        Next();
        if (tok_ == Token::kRBrack) ErrorExpected(pos_, "operand");
        std::vector<std::pair<Ident*, Expr*>> entries;
        // Read as type parameters so that a method such as m[P any]() can be recognized and
        // reported. Type arguments come out of the same parse: in List[int, []string] int arrives
        // as a name without a type and []string as a type without a name, and the loop below takes
        // the one that is set.
        ParseParamEntries(&entries, Token::kRBrack, true);
        Position rbrack = Expect(Token::kRBrack);
        if (tok_ == Token::kLParen) Error(lbrack, "interface method must have no type parameters");
        if (entries.empty()) ErrorExpected(rbrack, "type argument list");
        NodeList<Expr*> args;
        for (auto& [name, type] : entries) {
          if (name != nullptr && type != nullptr) ErrorExpected(type->Pos(), "']'");
          args.push_back(name != nullptr ? name : type);
        }
        if (args.empty()) args.push_back(BadExpr(rbrack));
        f->type = ParseUnionRest(MakeIndex(file_, id, lbrack, std::move(args), rbrack));
      } else {
        f->type = ParseUnionRest(ParseQualifiedType(id));
      }
    } else if (tok_ == Token::kTilde || tok_ == Token::kLBrack || tok_ == Token::kMul || tok_ == Token::kLParen ||
               tok_ == Token::kFunc || tok_ == Token::kMap || tok_ == Token::kChan || tok_ == Token::kStruct ||
               tok_ == Token::kInterface || tok_ == Token::kArrow) {
      f->type = ParseTypeElem();
    } else {
      break;
    }
    ExpectSemi();
    f->comment = line_comment_;
    fl->list.push_back(f);
  }
  fl->closing = Expect(Token::kRBrace);
  it->methods = fl;
  return it;
}

MapType* Parser::ParseMapType() {
  auto* m = New<MapType>();
  m->map_pos = Expect(Token::kMap);
  Expect(Token::kLBrack);
  m->key = ParseType();
  Expect(Token::kRBrack);
  m->value = ParseType();
  return m;
}

// Plain chan T sets neither arrow nor dir. An arrow right after chan belongs to that chan, so chan
// <-chan int is a send-only channel of chan int; a receive-only element needs parentheses, as in
// chan (<-chan int).
ChanType* Parser::ParseChanType() {
  auto* c = New<ChanType>();
  c->begin = pos_;
  if (tok_ == Token::kChan) {
    Next();
    if (tok_ == Token::kArrow) {
      c->arrow = pos_;
      Next();
      c->dir = ChanDir::kSend;
    }
  } else {
    c->arrow = Expect(Token::kArrow);
    Expect(Token::kChan);
    c->dir = ChanDir::kRecv;
  }
  c->value = ParseType();
  return c;
}

FuncType* Parser::ParseFuncTypeRest(Position func_pos, bool allow_type_params) {
  auto* ft = New<FuncType>();
  ft->func_pos = func_pos;
  if (tok_ == Token::kLBrack) {
    Position lbrack = pos_;
    // The list is parsed even where it is not allowed, so that the parameters after it are still
    // read; the error then points at the bracket.
    ft->type_params = ParseParameters(Token::kLBrack, true);
    if (!allow_type_params) Error(lbrack, "function type must have no type parameters");
  }
  ft->params = ParseParameters(Token::kLParen, false);
  ft->results = ParseResults();
  return ft;
}

// A lone type, as in func() int, gives a field list whose opening and closing are not set. Null
// means no results, as when the body's brace follows.
FieldList* Parser::ParseResults() {
  if (tok_ == Token::kLParen) return ParseParameters(Token::kLParen, false);
  if (Expr* t = TryIdentOrType()) {
    auto* fl = New<FieldList>();
    auto* f = New<Field>();
    f->type = t;
    fl->list.push_back(f);
    return fl;
  }
  return nullptr;
}

// Starts at the comma after the first argument, accepts a trailing comma and leaves the closing
// bracket to the caller.
void Parser::ParseMoreTypeArgs(NodeList<Expr*>& args) {
  while (tok_ == Token::kComma) {
    Next();
    if (tok_ == Token::kRBrack) break;
    args.push_back(ParseType());
  }
}

}  // namespace smelter::gofmt::internal
