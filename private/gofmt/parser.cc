// Parser entry points, tokens, comments, errors and declarations.
#include "private/gofmt/parser.h"

#include <algorithm>
#include <tuple>

#include "private/gofmt/parser_impl.h"

namespace smelter::gofmt {

namespace internal {

// Adds one to depth_ for every guard, and one to levels_ only when the guard is a level. If Fatal
// throws here the destructor doesn't run and the counts stay raised, which does no harm because
// Run then ends the parse.
DepthGuard::DepthGuard(Parser* p, bool level) : p_(p), level_(level ? 1 : 0) {
  // Both the nesting and the stack it takes are bounded: frames are much
  // larger in sanitizer builds, and worker threads may have small stacks.
  auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  // The distance is taken in either direction, so the check doesn't depend on which way the stack
  // grows.
  uintptr_t used = here < p_->stack_base_ ? p_->stack_base_ - here : here - p_->stack_base_;
  p_->levels_ += level_;
  if (++p_->depth_ > kMaxNestingDepth || used > kMaxStackBytes || p_->levels_ > kMaxLevels) {
    p_->Fatal(p_->pos_, "exceeded max nesting depth");
  }
}

// The members must stay declared in this order: KeepSource needs file_, and scanner_ reads src_,
// which is the file's copy or the caller's text.
Parser::Parser(std::string_view src, bool decl_list, SourceUse use, bool all_errors)
    : owned_(std::make_unique<File>()),
      file_(owned_.get()),
      src_(use == SourceUse::kBorrow ? src : file_->KeepSource(src)),
      scanner_(src_),
      decl_list_(decl_list),
      all_errors_(all_errors) {
  // A fragment reads as if it followed "package p;" on its first line.
  pos_.line = decl_list ? 1 : 0;
}

// An abort comes only after at least one error is on record, so a partly built tree takes the
// error branch below and is not handed out.
ParseResult Parser::Run() {
  detail::ListScope lists(file_);  // the tree's lists live in the file's blocks
  ParseResult r;
  stack_base_ = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  try {
    Next();
    bool bom = src_.size() >= 3 && src_.substr(0, 3) == "\xEF\xBB\xBF";
    file_->start = bom ? Position{3, 1, 4} : Position{0, 1, 1};
    ParseFileBody();
  } catch (const ParseAbort&) {
  }
  if (!errors_.empty() || !scanner_.Errors().empty()) {
    // The scanner's errors and the parser's (see Error for which of those
    // are kept), in order of position.
    std::vector<ScanError> all = scanner_.Errors();
    all.insert(all.end(), errors_.begin(), errors_.end());
    // Both lists go through one ordering by line, column and message, so r.error is the earliest
    // mistake in the text whichever side found it.
    std::stable_sort(all.begin(), all.end(), [](const ScanError& a, const ScanError& b) {
      return std::tie(a.pos.line, a.pos.column, a.message) < std::tie(b.pos.line, b.pos.column, b.message);
    });
    for (const ScanError& e : all) {
      int column = e.pos.column;
      if (decl_list_ && e.pos.line == 1) column += 10;  // the reference's "package p;"
      r.errors.push_back(std::to_string(e.pos.line) + ":" + std::to_string(column) + ": " + e.message);
    }
    r.error = r.errors.front();
    r.error_pos = all.front().pos;
    return r;
  }
  {
    file_->eof = end_;
    file_->line_starts = scanner_.TakeLineStarts();
    // A comment or raw string that lost carriage returns ends where its
    // text, as kept, ends (so do the reference's positions).
    for (CommentGroup* g : file_->comments) {
      for (Comment* c : g->list) {
        int32_t len = static_cast<int32_t>(c->text.size());
        // For example, a block comment of 8 source bytes holding one carriage return keeps 7 bytes
        // of text, and its end becomes slash + 7.
        if (c->end_.offset - c->slash.offset != len) c->end_ = file_->PosFor(c->slash.offset + len);
      }
    }
    for (BasicLit* lit : stripped_literals_) {
      lit->end_ = file_->PosFor(lit->value_pos.offset + static_cast<int32_t>(lit->value.size()));
    }
    file_->KeepTexts(scanner_.TakeTexts());
    // Handing over the file is what makes Ok() true, so it comes after the last adjustment to the
    // tree.
    r.file = std::move(owned_);
  }
  return r;
}

// ---------------------------------------------------------------- tokens

void Parser::NextToken() {
  ScannedToken t = scanner_.Next();
  tok_ = t.tok;
  pos_ = t.pos;
  end_ = t.end;
  lit_ = t.lit;
}

CommentGroup* Parser::ConsumeCommentGroup(int n, int* end_line) {
  auto* g = New<CommentGroup>();
  *end_line = pos_.line;
  auto list = List<Comment>();
  while (tok_ == Token::kComment && pos_.line <= *end_line + n) {
    auto* c = New<Comment>();
    c->slash = pos_;
    c->end_ = end_;
    c->text = lit_;
    list.PushBack(c);
    *end_line = end_.line;
    NextToken();
  }
  list.MoveTo(&g->list);
  file_->comments.push_back(g);
  return g;
}

// Moves to the next token that isn't a comment and sorts the comments passed on the way into
// lead_comment_ and line_comment_. Both are reset by every call, so a caller that wants one must
// read it before it takes another token.
void Parser::Next() {
  lead_comment_ = nullptr;
  line_comment_ = nullptr;
  int prev = pos_.line;
  NextToken();
  if (tok_ != Token::kComment) return;
  CommentGroup* g = nullptr;
  int end_line = 0;
  if (pos_.line == prev) {
    // Comments on the line of the previous token.
    g = ConsumeCommentGroup(0, &end_line);
    if (pos_.line != end_line || tok_ == Token::kEOF) line_comment_ = g;
  }
  // If no further group follows, -1 + 1 gives 0, which is no token's line, so a line comment
  // doesn't also become the lead comment of the line below.
  end_line = -1;
  while (tok_ == Token::kComment) g = ConsumeCommentGroup(1, &end_line);
  if (end_line + 1 == pos_.line) lead_comment_ = g;
}

// ---------------------------------------------------------------- errors

void Parser::Error(Position pos, const std::string& msg) {
  // Recovery moves on from an error; should it not, give up rather than
  // loop.
  if (pos_.offset == stall_offset_) {
    if (++stalls_ > 1000) throw ParseAbort{};
  } else {
    stall_offset_ = pos_.offset;
    stalls_ = 0;
  }
  // Unless all are asked for, an error on the line of the one found before
  // it is taken as a consequence of it, and once more than ten are known
  // the rest are not worth reading.
  const std::vector<ScanError>& scanned = scanner_.Errors();
  if (!all_errors_) {
    // The latest error may be on either side. The scanner's last one is taken when the scanner has
    // found more since the parser last recorded an error, or when the parser has none.
    const ScanError* last = errors_.empty() ? nullptr : &errors_.back();
    if (!scanned.empty() && (last == nullptr || last_scanned_ < scanned.size())) last = &scanned.back();
    if (last != nullptr && last->pos.line == pos.line) return;
    if (errors_.size() + scanned.size() > 10) throw ParseAbort{};
  }
  // Updated only when an error is recorded, not when one is dropped, so the comparison above is
  // with the last error kept.
  last_scanned_ = scanned.size();
  errors_.push_back(ScanError{pos, msg});
}

// Goes past the filters in Error, so the reason for giving up is reported even if its line already
// has an error.
void Parser::Fatal(Position pos, const std::string& msg) {
  errors_.push_back(ScanError{pos, msg});
  throw ParseAbort{};
}

void Parser::SkipToDecl() {
  while (tok_ != Token::kEOF && tok_ != Token::kConst && tok_ != Token::kType && tok_ != Token::kVar) Next();
}

// Stops on the keyword without taking it, and doesn't move at all if it is already on one. A
// caller may thus fail again at the same token, which the stall count in Error bounds.
void Parser::SkipToStmt() {
  for (; tok_ != Token::kEOF; Next()) {
    switch (tok_) {
      case Token::kBreak:
      case Token::kConst:
      case Token::kContinue:
      case Token::kDefer:
      case Token::kFallthrough:
      case Token::kFor:
      case Token::kGo:
      case Token::kGoto:
      case Token::kIf:
      case Token::kReturn:
      case Token::kSelect:
      case Token::kSwitch:
      case Token::kType:
      case Token::kVar: return;
      default: break;
    }
  }
}

// The delimiter is left as the current token for whoever has to match it.
void Parser::SkipToExprEnd() {
  for (; tok_ != Token::kEOF; Next()) {
    switch (tok_) {
      case Token::kComma:
      case Token::kColon:
      case Token::kSemicolon:
      case Token::kRParen:
      case Token::kRBrack:
      case Token::kRBrace: return;
      default: break;
    }
  }
}

// The blank identifier gives callers a real node instead of null, and CheckExpr accepts it, so one
// mistake isn't reported a second time as a misplaced type.
Expr* Parser::BadExpr(Position pos) { return NewIdent(pos, "_"); }

// What was found is named only when pos is the current token, since tok_ and lit_ describe no
// other place. A semicolon whose text is "\n" stands for a line end and is reported as "found
// newline".
void Parser::ErrorExpected(Position pos, const std::string& what) {
  std::string msg = "expected " + what;
  if (pos == pos_) {
    if (tok_ == Token::kSemicolon && lit_ == "\n") {
      msg += ", found newline";
    } else if (IsLiteral(tok_)) {
      msg += ", found ";
      msg += lit_;
    } else {
      msg += ", found '";
      msg += TokenString(tok_);
      msg += "'";
    }
  }
  Error(pos, msg);
}

// Takes the current token even when it is the wrong one, so parsing moves on after the error. The
// position returned is that of the token taken.
Position Parser::Expect(Token t) {
  Position pos = pos_;
  if (tok_ != t) ErrorExpected(pos, "'" + std::string(TokenString(t)) + "'");
  Next();
  return pos;
}

Position Parser::ExpectClosing(Token t, const char* context) {
  if (tok_ != t && tok_ == Token::kSemicolon && lit_ == "\n") {
    // Expect reports this same token again below, but Error drops the second message because it is
    // on the same line, unless all errors were asked for.
    Error(pos_, std::string("missing ',' before newline in ") + context);
  }
  return Expect(t);
}

void Parser::ExpectSemi() {
  // A closing bracket ends the last entry or statement without a semicolon, as in { return }. It
  // is not taken, since the enclosing list still has to match it.
  if (tok_ == Token::kRParen || tok_ == Token::kRBrace) return;
  if (tok_ == Token::kSemicolon) {
    Next();
    return;
  }
  ErrorExpected(pos_, "';'");
  if (tok_ == Token::kComma) {
    Next();  // taken for the semicolon
  } else {
    SkipToStmt();
  }
}

// Returns false only at the closing token. After a missing comma the caller's Next drops the token
// found in its place: in f(a b) the error is at b, b is skipped and the list ends at the bracket.
bool Parser::AtComma(const char* context, Token follow) {
  if (tok_ == Token::kComma) return true;
  if (tok_ != follow) {
    std::string msg = "missing ','";
    if (tok_ == Token::kSemicolon && lit_ == "\n") msg += " before newline";
    Error(pos_, msg + " in " + context);
    return true;  // as if the comma were there
  }
  return false;
}

Ident* Parser::NewIdent(Position pos, std::string_view name) {
  auto* id = New<Ident>();
  id->name_pos = pos;
  id->name = name;
  return id;
}

// Doesn't return null: a wrong token is reported and taken, and "_" stands in for the name.
Ident* Parser::ParseIdent() {
  Position pos = pos_;
  if (tok_ != Token::kIdent) {
    ErrorExpected(pos, "'IDENT'");
    Next();
    return NewIdent(pos, "_");
  }
  Ident* id = NewIdent(pos, lit_);
  Next();
  return id;
}

NodeList<Ident*> Parser::ParseIdentList() {
  auto list = List<Ident>();
  list.PushBack(ParseIdent());
  while (tok_ == Token::kComma) {
    Next();
    list.PushBack(ParseIdent());
  }
  return list.Take();
}

// ---------------------------------------------------------------- declarations

void Parser::ParseFileBody() {
  if (!decl_list_) {
    // Past an error in the first token or in the package clause, the source
    // is hardly Go: nothing more is read.
    if (!scanner_.Errors().empty()) return;
    // Read before Expect, whose call to Next clears lead_comment_.
    file_->doc = lead_comment_;
    file_->package_pos = Expect(Token::kPackage);
    file_->name = ParseIdent();
    ExpectSemi();
    if (!errors_.empty() || !scanner_.Errors().empty()) return;
  }
  while (tok_ == Token::kImport) file_->decls.push_back(ParseGenDecl(Token::kImport));
  // Imports are read only by the loop above. One that comes after another declaration reaches
  // ParseDecl and is reported there as "expected declaration".
  while (tok_ != Token::kEOF) {
    if (Decl* d = ParseDecl()) file_->decls.push_back(d);
  }
}

Decl* Parser::ParseDecl() {
  switch (tok_) {
    case Token::kConst:
    case Token::kVar:
    case Token::kType: return ParseGenDecl(tok_);
    case Token::kFunc: return ParseFuncDecl();
    default:
      ErrorExpected(pos_, "declaration");
      SkipToDecl();
      return nullptr;
  }
}

// In a group each entry gets the comment above it as its doc. Without parentheses that comment
// belongs to the declaration, so the entry is given none.
GenDecl* Parser::ParseGenDecl(Token keyword) {
  auto* d = New<GenDecl>();
  d->doc = lead_comment_;
  d->tok = keyword;
  d->tok_pos = Expect(keyword);
  if (tok_ == Token::kLParen) {
    d->lparen = pos_;
    Next();
    auto entries = List<Entry>();
    for (int i = 0; tok_ != Token::kRParen && tok_ != Token::kEOF; ++i) {
      // The index matters for constants, where only entries after the first may leave out their
      // value.
      entries.PushBack(ParseEntry(lead_comment_, keyword, i));
    }
    entries.MoveTo(&d->entries);
    d->rparen = Expect(Token::kRParen);
    ExpectSemi();
  } else {
    d->entries.push_back(ParseEntry(nullptr, keyword, 0));
  }
  return d;
}

Entry* Parser::ParseEntry(CommentGroup* doc, Token keyword, int index) {
  switch (keyword) {
    case Token::kImport: return ParseImportEntry(doc);
    case Token::kType: return ParseTypeEntry(doc);
    default: return ParseValueEntry(doc, keyword, index);
  }
}

namespace {

// The value of an import path literal, or false when it is malformed.
bool UnquotePath(std::string_view lit, std::string* out) {
  if (lit.size() < 2) return false;
  if (lit.front() == '`') {
    // A raw string has no escapes, so what lies between the backquotes is the value.
    out->assign(lit.substr(1, lit.size() - 2));
    return true;
  }
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Index of the closing quote. An escape that would run up to or past it makes the literal
  // malformed.
  size_t end = lit.size() - 1;
  for (size_t i = 1; i < end; ++i) {
    if (lit[i] != '\\') {
      out->push_back(lit[i]);
      continue;
    }
    if (++i >= end) return false;
    char c = lit[i];
    // The number of digits in the escape: two, four or eight hexadecimal ones after the letter, or
    // three octal ones. Zero means a one-character escape, looked up in the pair of strings below,
    // where equal indexes correspond.
    int n = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : (c >= '0' && c <= '7') ? 3 : 0;
    if (n == 0) {
      static constexpr std::string_view kFrom = "abfnrtv\\\"", kTo = "\a\b\f\n\r\t\v\\\"";
      size_t k = kFrom.find(c);
      if (k == std::string_view::npos) return false;
      out->push_back(kTo[k]);
      continue;
    }
    uint32_t v = 0;
    // Octal digits begin at c itself, hexadecimal ones after the letter. In "\x41" the x is at 2,
    // so start is 3; the digits give 4, then 4 * 16 + 1 = 65, which is 'A'. i is left on the last
    // digit, 4, and the loop's increment brings it to the closing quote. Eight hexadecimal digits
    // still fit in v.
    size_t start = (c >= '0' && c <= '7') ? i : i + 1;
    if (start + n > end) return false;
    for (size_t k = start; k < start + n; ++k) {
      int d = hex(lit[k]);
      if (d < 0 || (n == 3 && d > 7)) return false;
      v = v * (n == 3 ? 8 : 16) + static_cast<uint32_t>(d);
    }
    i = start + n - 1;
    if (v >= 0x80) return false;  // non-ASCII paths are rejected below anyway
    out->push_back(static_cast<char>(v));
  }
  return true;
}

// The check is on the unquoted value, so a space written as \x20 is refused just like a plain one.
bool ValidImportPath(std::string_view lit) {
  std::string path;
  if (!UnquotePath(lit, &path) || path.empty()) return false;
  static constexpr std::string_view kIllegal = "!\"#$%&'()*,:;<=>?[\\]^{|}`";
  for (unsigned char c : path) {
    if (c <= ' ' || c == 0x7F || kIllegal.find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

ImportEntry* Parser::ParseImportEntry(CommentGroup* doc) {
  auto* s = New<ImportEntry>();
  s->doc = doc;
  if (tok_ == Token::kIdent) {
    s->name = ParseIdent();
  } else if (tok_ == Token::kPeriod) {
    s->name = NewIdent(pos_, ".");
    Next();
  }
  // Remembered so that a token that isn't a string gives one error only: it is still stored as the
  // path, but its contents aren't checked.
  bool is_string = tok_ == Token::kString;
  if (!is_string) ErrorExpected(pos_, "'STRING'");
  auto* path = New<BasicLit>();
  path->value_pos = pos_;
  path->end_ = end_;
  path->tok = Token::kString;
  path->value = lit_;
  // A text shorter than its span in the source has lost carriage returns; Run corrects the end of
  // these literals once parsing is over.
  if (end_.offset - pos_.offset != static_cast<int32_t>(lit_.size())) stripped_literals_.push_back(path);
  if (is_string && !ValidImportPath(path->value)) Error(pos_, "invalid import path: " + std::string(path->value));
  Next();
  s->path = path;
  s->end_pos = path->end_;
  ExpectSemi();
  // Has to follow ExpectSemi: the comment at the end of the line is collected by the Next that
  // moves past the semicolon.
  s->comment = line_comment_;
  file_->imports.push_back(s);
  return s;
}

ValueEntry* Parser::ParseValueEntry(CommentGroup* doc, Token keyword, int index) {
  auto* s = New<ValueEntry>();
  s->doc = doc;
  Position pos = pos_;
  s->names = ParseIdentList();
  // A name may stand alone, as B does in const ( A = iota; B ). Whether that is allowed is decided
  // once the entry has been read.
  if (tok_ != Token::kEOF && tok_ != Token::kSemicolon && tok_ != Token::kRParen) {
    if (tok_ != Token::kAssign) s->type = TryIdentOrType();
    if (tok_ == Token::kAssign) {
      Next();
      s->values = ParseRhsList();
      for (Expr* x : s->values) CheckExpr(x);
    }
  }
  ExpectSemi();
  s->comment = line_comment_;
  // Both checks report at the first name, through the saved pos, because the current token is
  // already past the entry.
  if (keyword == Token::kVar && s->type == nullptr && s->values.empty()) {
    Error(pos, "missing variable type or initialization");
  }
  // A later constant with neither type nor value repeats the expression before it. The first has
  // nothing to repeat, and one with a type must give its own value: in const ( A = 1; B int ) B
  // fails.
  if (keyword == Token::kConst && s->values.empty() && (index == 0 || s->type != nullptr)) {
    Error(pos, "missing constant value");
  }
  return s;
}

TypeEntry* Parser::ParseTypeEntry(CommentGroup* doc) {
  auto* s = New<TypeEntry>();
  s->doc = doc;
  s->name = ParseIdent();
  if (tok_ == Token::kLBrack) {
    Position lbrack = pos_;
    Next();
    // An identifier after the bracket may start type parameters, as in T[P any], or be an array
    // length, as in T [N]int. Anything else, such as 5 or ], can only belong to an array or slice
    // type.
    if (tok_ == Token::kIdent) {
      ParseGenericTypeRest(s, lbrack, ParseIdent());
    } else {
      s->type = ParseArrayType(lbrack, nullptr);
    }
  } else {
    if (tok_ == Token::kAssign) {
      s->assign = pos_;
      Next();
    }
    s->type = ParseType();
  }
  ExpectSemi();
  s->comment = line_comment_;
  return s;
}

FuncDecl* Parser::ParseFuncDecl() {
  auto* d = New<FuncDecl>();
  d->doc = lead_comment_;
  d->func_pos = Expect(Token::kFunc);
  if (tok_ == Token::kLParen) d->recv = ParseParameters(Token::kLParen, false);
  d->name = ParseIdent();
  auto* ft = New<FuncType>();
  if (tok_ == Token::kLBrack) {
    Position lbrack = pos_;
    ft->type_params = ParseParameters(Token::kLBrack, true);
    if (d->recv != nullptr) Error(lbrack, "method must have no type parameters");
  }
  ft->params = ParseParameters(Token::kLParen, false);
  ft->results = ParseResults();
  d->type = ft;
  if (tok_ == Token::kLBrace) {
    // The body starts at level 0 whatever surrounds it, so composite literals of named types are
    // accepted in it; the old level is put back afterwards.
    int outer = expr_lev_;
    expr_lev_ = 0;
    d->body = ParseBlock();
    expr_lev_ = outer;
  } else if (tok_ == Token::kSemicolon && lit_ == "\n") {
    Next();
    // A function without a body ends here. Its semicolon has just been taken, so ExpectSemi must
    // not ask for another.
    if (tok_ != Token::kLBrace) return d;
    Error(pos_, "unexpected semicolon or newline before {");
    // The block is read as the body all the same.
    int outer = expr_lev_;
    expr_lev_ = 0;
    d->body = ParseBlock();
    expr_lev_ = outer;
  }
  ExpectSemi();
  return d;
}

}  // namespace internal

ParseResult ParseFile(std::string_view src, SourceUse use, bool all_errors) {
  internal::Parser p(src, false, use, all_errors);
  return p.Run();
}

// The fragment is copied, so the caller may let go of src as soon as this returns.
ParseResult ParseDeclList(std::string_view src, bool all_errors) {
  internal::Parser p(src, true, SourceUse::kCopy, all_errors);
  return p.Run();
}

}  // namespace smelter::gofmt
