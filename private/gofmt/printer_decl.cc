// Printing declarations and their entries, signatures and field lists.
#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {
namespace {

// For a group of const or var lines: whether each line keeps a (maybe empty)
// type column. Within a run of lines with values, all keep it if one of them
// has a type.
std::vector<bool> KeepTypeColumn(const NodeList<Entry*>& entries) {
  // Lines outside a run of values stay false here; ValueEntryInGroup still gives such a line a
  // type column when it has a type of its own.
  std::vector<bool> keep(entries.size(), false);
  auto populate = [&](size_t i, size_t j, bool keep_type) {
    if (keep_type) {
      for (; i < j; ++i) keep[i] = true;
    }
  };
  // i0 is the index of the first line of the current run of lines with values, or -1 between runs.
  // For "a int = 1", "b = 2", "c string", the run opens at 0, the type of a sets keep_type, and
  // the third line closes the run with populate(0, 2, true), so the result is true, true, false.
  long i0 = -1;
  bool keep_type = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto* t = static_cast<const ValueEntry*>(entries[i]);
    if (!t->values.empty()) {
      if (i0 < 0) {
        i0 = static_cast<long>(i);
        keep_type = false;
      }
    } else if (i0 >= 0) {
      populate(static_cast<size_t>(i0), i, keep_type);
      i0 = -1;
    }
    // This test comes after the reset above, so the type on a run's first line counts. A type seen
    // between runs has no effect, because the next run starts by clearing the flag.
    if (t->type != nullptr) keep_type = true;
  }
  // A run that reaches the last entry has no later line to close it, so it is closed here.
  if (i0 >= 0) populate(static_cast<size_t>(i0), entries.size(), keep_type);
  return keep;
}

const CommentGroup* DocOf(const gofmt::Decl* d) {
  if (const auto* g = As<gofmt::GenDecl>(d)) return g->doc;
  if (const auto* f = As<gofmt::FuncDecl>(d)) return f->doc;
  return nullptr;
}

// DeclList compares this token with the one before it to see where the kind of declaration
// changes. A const group and a var group therefore count as different kinds, although both are
// GenDecl nodes.
Token DeclToken(const gofmt::Decl* d) {
  if (const auto* g = As<gofmt::GenDecl>(d)) return g->tok;
  if (As<gofmt::FuncDecl>(d) != nullptr) return Token::kFunc;
  return Token::kIllegal;
}

// Whether a union term can only be read as a type: ~T or a type literal.
bool IsOnlyType(const gofmt::Expr* x) {
  while (const auto* p = As<ParenExpr>(x)) x = p->x;
  if (const auto* u = As<gofmt::UnaryExpr>(x)) return u->op == Token::kTilde;
  return IsTypeLiteral(x);
}

// Whether a type parameter [P T] would read as an expression without a
// trailing comma (P *T, P (T), P *T | U ...); a term that can only be a type
// (P *T | ~U) settles it.
bool CombinesWithName(const gofmt::Expr* x) {
  // Only the shape of the constraint is examined, since the parameter name stands directly before
  // it. With a plain name T, "P *T" gives true and needs the comma; "P *[]int" gives false,
  // because nothing can be multiplied by a type literal.
  switch (x->kind) {
    case NodeKind::kStarExpr:
      // *T reads as a product unless T is a type literal.
      return !IsTypeLiteral(static_cast<const StarExpr*>(x)->x);
    case NodeKind::kBinaryExpr: {
      const auto* b = static_cast<const gofmt::BinaryExpr*>(x);
      // The left operand is what follows the parameter name, so it is checked recursively, and the
      // right one can only rule the ambiguity out. For "*T | ~U" the left side gives true, but ~U
      // can only be a type, so the result is false and no comma is added.
      return CombinesWithName(b->x) && As<ParenExpr>(b->x) == nullptr && !IsOnlyType(b->y);
    }
    case NodeKind::kParenExpr: return true;
    default: return false;
  }
}

}  // namespace

// The func keyword is left to the caller, because a method in an interface has a signature but no
// keyword. A null parameter list still prints "()", which Go requires.
void Printer::Signature(const FuncType* sig) {
  if (sig->type_params != nullptr) Parameters(sig->type_params, ParamMode::kFuncTypeParam);
  if (sig->params != nullptr) {
    Parameters(sig->params, ParamMode::kFuncParam);
  } else {
    Tok(Token::kLParen);
    Tok(Token::kRParen);
  }
  const FieldList* res = sig->results;
  // An empty result list is dropped here, before the blank is queued, so nothing trails the
  // parameters.
  if (res == nullptr || res->NumFields() == 0) return;
  Space(Ws::kBlank);
  if (res->NumFields() == 1 && res->list[0]->names.empty()) {
    Expr(StripParensAlways(res->list[0]->type));  // one unnamed result: no parentheses
    return;
  }
  Parameters(res, ParamMode::kFuncParam);
}

// Inside, ws records whether an indent has been opened. It is kIndent until the first line break,
// which queues it, and kIgnore afterwards; Space ignores kIgnore, so the list is indented once
// however many breaks follow, and the unindent at the end runs only if a break took place.
void Printer::Parameters(const FieldList* fields, ParamMode mode) {
  Token open = Token::kLParen, close = Token::kRParen;
  if (mode != ParamMode::kFuncParam) {
    open = Token::kLBrack;
    close = Token::kRBrack;
  }
  Tok(fields->opening, open);
  if (!fields->list.empty()) {
    int prev_line = LineFor(fields->opening);
    Ws ws = Ws::kIndent;
    for (size_t i = 0; i < fields->list.size(); ++i) {
      const Field* par = fields->list[i];
      int beg_line = LineFor(par->Pos());
      int end_line = LineFor(par->type->End());
      // prev_line is the line where the previous type ended, or that of the opening bracket for
      // the first parameter. Using the end keeps a type that spans lines, such as a struct, from
      // causing a break after it. A prev_line of 0 never asks for one.
      bool needs_linebreak = 0 < prev_line && prev_line < beg_line;
      if (i > 0) {
        // When no break is due, the comma takes the position of the parameter after it, so Item
        // considers comments lying before that parameter when it writes the comma.
        if (!needs_linebreak) SetPos(par->Pos());
        Tok(Token::kComma);
      }
      if (needs_linebreak && Linebreak(beg_line, 0, ws, true) > 0) {
        ws = Ws::kIgnore;
      } else if (i > 0) {
        Space(Ws::kBlank);
      }
      if (!par->names.empty()) {
        // The names may indent their own continuation lines only while this list has not opened an
        // indent; otherwise they would be indented twice.
        IdentList(par->names, ws == Ws::kIndent);
        Space(Ws::kBlank);
      }
      Expr(StripParensAlways(par->type));
      prev_line = end_line;
    }
    // Go inserts a semicolon at a line end after a type, so a closing bracket on a later line
    // needs a comma before the break. The other branch adds a comma on the same line, and only for
    // the single parameter of a type declaration that could be read as an array length.
    if (int closing = LineFor(fields->closing); 0 < prev_line && prev_line < closing) {
      Tok(Token::kComma);
      Linebreak(closing, 0, Ws::kIgnore, true);
    } else if (mode == ParamMode::kTypeTypeParam && fields->NumFields() == 1 &&
               CombinesWithName(fields->list[0]->type)) {
      Tok(Token::kComma);
    }
    if (ws == Ws::kIgnore) Space(Ws::kUnindent);
  }
  Tok(fields->closing, close);
}

// There are three layouts: "{}" when empty, "{ x T }" for one small field, and one field per line.
// The first two need both braces on one source line and no comment pending before the closing
// brace.
void Printer::FieldListBody(const FieldList* fields, bool is_struct) {
  Position lbrace = fields->opening, rbrace = fields->closing;
  const auto& list = fields->list;
  bool has_comments = CommentBefore(PosFor(rbrace));
  bool src_one_line = lbrace.IsValid() && rbrace.IsValid() && LineFor(lbrace) == LineFor(rbrace);
  if (!has_comments && src_one_line) {
    if (list.empty()) {
      Tok(lbrace, Token::kLBrace);
      Tok(rbrace, Token::kRBrace);
      return;
    }
    // One field (or method) that is small enough stays on one line: its type
    // (a method's signature with "func") fits in 30 bytes, one more with names.
    constexpr int kMaxOneLine = 30;
    // Any number of names adds just 1 to the size. An embedded type of 30 bytes gives 0 + 30 and
    // fits, a named field with the same type gives 31 and does not, and NodeSize reports 31 for
    // anything longer.
    if (list.size() == 1 && list[0]->tag == nullptr && list[0]->comment == nullptr &&
        (list[0]->names.empty() ? 0 : 1) + NodeSize(list[0]->type, kMaxOneLine) <= kMaxOneLine) {
      // Small enough for one line.
      const Field* f = list[0];
      Tok(lbrace, Token::kLBrace);
      Space(Ws::kBlank);
      if (is_struct) {
        for (size_t i = 0; i < f->names.size(); ++i) {
          if (i > 0) {
            Tok(Token::kComma);
            Space(Ws::kBlank);
          }
          Expr(f->names[i]);
        }
        if (!f->names.empty()) Space(Ws::kBlank);
        Expr(f->type);
      } else if (!f->names.empty()) {
        // The name and Signature are printed separately because Expr on the function type would
        // write "func" before the parameters.
        Expr(f->names[0]);
        Signature(static_cast<const FuncType*>(f->type));
      } else {
        Expr(f->type);
      }
      Space(Ws::kBlank);
      Tok(rbrace, Token::kRBrace);
      return;
    }
  }

  Space(Ws::kBlank);
  Tok(lbrace, Token::kLBrace);
  Space(Ws::kIndent);
  // With no fields and no comments this break is left out; the form feed queued before the closing
  // brace is then the only one, so no blank line appears inside.
  if (has_comments || !list.empty()) Space(Ws::kFormfeed);

  if (is_struct) {
    // A lone field has no neighbours to align with, so a blank replaces the cell separator.
    Ws sep = list.size() == 1 ? Ws::kBlank : Ws::kVtab;
    int line = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const Field* f = list[i];
      // line holds the output line on which the previous field began, so LinesFrom tells whether
      // that field took more than one line. If it did, a new section starts and the fields after
      // it align among themselves.
      if (i > 0) Linebreak(LineFor(f->Pos()), 1, Ws::kIgnore, LinesFrom(line) > 0);
      int extra_tabs = 0;
      RecordLine(&line);
      if (!f->names.empty()) {
        IdentList(f->names, false);
        Space(sep);
        Expr(f->type);
        // extra_tabs counts the empty cells still needed before a trailing comment, so that
        // comments line up: one for the missing tag of a named field, two for an embedded type,
        // none once a tag is printed. The comment's text is not printed here; it comes from the
        // comment stream.
        extra_tabs = 1;
      } else {
        Expr(f->type);
        extra_tabs = 2;
      }
      if (f->tag != nullptr) {
        if (!f->names.empty() && sep == Ws::kVtab) Space(sep);
        Space(sep);
        Expr(f->tag);
        extra_tabs = 0;
      }
      if (f->comment != nullptr) {
        for (; extra_tabs > 0; --extra_tabs) Space(sep);
      }
    }
  } else {
    int line = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const Field* f = list[i];
      if (i > 0) Linebreak(LineFor(f->Pos()), 1, Ws::kIgnore, LinesFrom(line) > 0);
      RecordLine(&line);
      if (!f->names.empty()) {
        Expr(f->names[0]);
        Signature(static_cast<const FuncType*>(f->type));
      } else {
        Expr(f->type);
      }
    }
  }
  // The unindent is queued ahead of the break, so the line of the closing brace already starts at
  // the outer level.
  Space(Ws::kUnindent);
  Space(Ws::kFormfeed);
  Tok(rbrace, Token::kRBrace);
}

// A result above limit means only that the body does not fit: braces on different lines and more
// than five statements give limit + 1 without measuring, and the loop stops once the limit is
// passed. Otherwise statements of 10 and 20 bytes with no comments give 10 + 2 + 20 = 32.
int Printer::BodySize(const BlockStmt* b, int limit) {
  Position pos1 = b->lbrace, pos2 = b->rbrace;
  if (pos1.IsValid() && pos2.IsValid() && LineFor(pos1) != LineFor(pos2)) return limit + 1;
  if (b->list.size() > 5) return limit + 1;
  int size = CommentSizeBefore(PosFor(pos2));
  for (size_t i = 0; i < b->list.size(); ++i) {
    if (size > limit) break;
    if (i > 0) size += 2;  // "; "
    size += NodeSize(b->list[i], limit);
  }
  return size;
}

// A null body, as in a function declared without one, prints nothing. level_ is set to 0 for the
// body, so that composite literals around a function literal do not count inside it, and both ways
// out must restore it.
void Printer::FuncBody(int header_size, Ws sep, const BlockStmt* b) {
  if (b == nullptr) return;
  int saved_level = level_;
  level_ = 0;
  constexpr int kMaxSize = 100;
  // A header of 40 and a body of 60 just fit. BodySize returns at least 101 for a body that may
  // not be joined, so this fails even for a header of size 0, and DistanceFrom returns kInfinity
  // for a header that spans lines.
  if (header_size + BodySize(b, kMaxSize) <= kMaxSize) {
    // The whole function fits on one line.
    Space(sep);
    Tok(b->lbrace, Token::kLBrace);
    if (!b->list.empty()) {
      Space(Ws::kBlank);
      for (size_t i = 0; i < b->list.size(); ++i) {
        if (i > 0) {
          Tok(Token::kSemicolon);
          Space(Ws::kBlank);
        }
        Stmt(b->list[i], i == b->list.size() - 1);
      }
      Space(Ws::kBlank);
    }
    Toggle(kNoExtraLinebreak);
    Tok(b->rbrace, Token::kRBrace);
    Toggle(kNoExtraLinebreak);
    level_ = saved_level;
    return;
  }
  if (sep != Ws::kIgnore) Space(Ws::kBlank);
  Block(b, 1);
  level_ = saved_level;
}

void Printer::FuncDecl(const gofmt::FuncDecl* d) {
  Tok(d->func_pos, Token::kFunc);
  Space(Ws::kBlank);
  // The header size counts from the func keyword; take the column only now
  // that the white space before the keyword has been written.
  int start_col = out_.Column() - 5;
  if (d->recv != nullptr) {
    Parameters(d->recv, ParamMode::kFuncParam);
    Space(Ws::kBlank);
  }
  Expr(d->name);
  Signature(d->type);
  FuncBody(DistanceFrom(d->func_pos, start_col), Ws::kVtab, d->body);
}

// Exactly three separators precede a trailing comment, whichever parts are present. With "a = 1"
// and keep_type set, one stands for the empty type, one for the value and one is added for the
// comment; without keep_type, two are added at the end.
void Printer::ValueEntryInGroup(const ValueEntry* s, bool keep_type) {
  IdentList(s->names, false);
  int extra_tabs = 3;
  if (s->type != nullptr || keep_type) {
    Space(Ws::kVtab);
    --extra_tabs;
  }
  if (s->type != nullptr) Expr(s->type);
  if (!s->values.empty()) {
    Space(Ws::kVtab);
    Tok(Token::kAssign);
    Space(Ws::kBlank);
    ExprList(Position{}, s->values, 1, 0, Position{});
    --extra_tabs;
  }
  if (s->comment != nullptr) {
    for (; extra_tabs > 0; --extra_tabs) Space(Ws::kVtab);
  }
}

void Printer::EntryOf(const Entry* entry, int n, bool do_indent) {
  switch (entry->kind) {
    case NodeKind::kImportEntry: {
      const auto* s = static_cast<const ImportEntry*>(entry);
      if (s->name != nullptr) {
        Expr(s->name);
        Space(Ws::kBlank);
      }
      // The length check keeps v.size() - 2 from wrapping round when the two quotes are stripped.
      if (const std::string& v = s->path->value; v.size() >= 2 && v.front() == '`') {
        // A raw string path is written quoted: a valid import path holds
        // nothing that needs escaping.
        UpdatePrevOpen();
        SetPos(s->path->value_pos);
        last_tok_ = s->path->tok;
        Item('"' + v.substr(1, v.size() - 2) + '"', true, true);
      } else {
        Expr(s->path);
      }
      SetPos(s->end_pos);
      break;
    }
    case NodeKind::kValueEntry: {
      const auto* s = static_cast<const ValueEntry*>(entry);
      IdentList(s->names, do_indent);
      if (s->type != nullptr) {
        Space(Ws::kBlank);
        Expr(s->type);
      }
      if (!s->values.empty()) {
        Space(Ws::kBlank);
        Tok(Token::kAssign);
        Space(Ws::kBlank);
        ExprList(Position{}, s->values, 1, 0, Position{});
      }
      break;
    }
    case NodeKind::kTypeEntry: {
      const auto* s = static_cast<const TypeEntry*>(entry);
      Expr(s->name);
      // This mode makes Parameters add a comma where "type T[P *C]" could otherwise be read as an
      // array type with the length P * C.
      if (s->type_params != nullptr) Parameters(s->type_params, ParamMode::kTypeTypeParam);
      Space(n == 1 ? Ws::kBlank : Ws::kVtab);
      // The "=" of an alias follows the column separator, so in a group it opens the same cell as
      // the types of the other lines.
      if (s->assign.IsValid()) {
        Tok(Token::kAssign);
        Space(Ws::kBlank);
      }
      Expr(s->type);
      break;
    }
    default: break;
  }
}

void Printer::GenDecl(const gofmt::GenDecl* d) {
  if (const SortedImports* imports = shared_->imports; imports != nullptr) {
    // From here on the replacement declaration supplies the entries and the positions; a
    // declaration without a replacement prints as it is.
    if (auto it = imports->decls.find(d); it != imports->decls.end()) d = it->second;
  }
  Tok(d->tok_pos, d->tok);
  Space(Ws::kBlank);
  // More than one entry forces parentheses even when the tree records none, since Go has no other
  // way to write a group.
  if (d->lparen.IsValid() || d->entries.size() > 1) {
    Tok(d->lparen, Token::kLParen);
    if (size_t n = d->entries.size(); n > 0) {
      Space(Ws::kIndent);
      Space(Ws::kFormfeed);
      int line = 0;
      // The token check is what makes the casts to ValueEntry valid. A group with a single entry
      // takes the other branch, where blanks separate its parts because there is nothing to align.
      if (n > 1 && (d->tok == Token::kConst || d->tok == Token::kVar)) {
        std::vector<bool> keep = KeepTypeColumn(d->entries);
        for (size_t i = 0; i < n; ++i) {
          const Entry* s = d->entries[i];
          if (i > 0) Linebreak(LineFor(s->Pos()), 1, Ws::kIgnore, LinesFrom(line) > 0);
          RecordLine(&line);
          ValueEntryInGroup(static_cast<const ValueEntry*>(s), keep[i]);
        }
      } else {
        for (size_t i = 0; i < n; ++i) {
          const Entry* s = d->entries[i];
          if (i > 0) Linebreak(LineFor(s->Pos()), 1, Ws::kIgnore, LinesFrom(line) > 0);
          RecordLine(&line);
          EntryOf(s, static_cast<int>(n), false);
        }
      }
      Space(Ws::kUnindent);
      Space(Ws::kFormfeed);
    }
    Tok(d->rparen, Token::kRParen);
  } else if (!d->entries.empty()) {
    // No indent has been queued for an ungrouped entry, so its list of names must indent its own
    // continuation lines.
    EntryOf(d->entries[0], 1, true);
  }
}

void Printer::Decl(const gofmt::Decl* d) {
  if (const auto* g = As<gofmt::GenDecl>(d)) {
    GenDecl(g);
  } else if (const auto* f = As<gofmt::FuncDecl>(d)) {
    FuncDecl(f);
  }
}

void Printer::DeclList(const std::vector<gofmt::Decl*>& list) {
  Token tok = Token::kIllegal;
  for (const gofmt::Decl* d : list) {
    Token prev = tok;
    tok = DeclToken(d);
    // Nothing has been written before the first declaration of a fragment without a package
    // clause, so it gets no leading line break.
    if (!out_.empty()) {
      // A blank line between declarations of different kinds and before
      // documented ones; a function spanning lines starts a new section.
      int min = prev != tok || DocOf(d) != nullptr ? 2 : 1;
      int num_lines = LineFor(d->End()) - LineFor(d->Pos()) + 1;
      Linebreak(LineFor(d->Pos()), min, Ws::kIgnore, tok == Token::kFunc && num_lines > 1);
    }
    Decl(d);
  }
}

void Printer::PrintWholeFile() {
  NextComment();
  if (file_.name != nullptr) {
    Tok(file_.package_pos, Token::kPackage);
    Space(Ws::kBlank);
    Expr(file_.name);
  }
  DeclList(file_.decls);
  Space(Ws::kNewline);
  // Whatever comments remain, up to the end of the file.
  bool wrote_newline = false, dropped_ff = false;
  // White space and comments are normally written when the next token arrives. None follows here,
  // so Flush is called directly with a position beyond any comment, which also writes the newline
  // queued above.
  Flush(SrcPos{kInfinity, kInfinity, 0}, Token::kEOF, &wrote_newline, &dropped_ff);
  // Build constraints move above the package clause; a fragment has none,
  // and its constraint comments stay where they are.
  if (file_.name != nullptr && !options_.statement_list) FixBuildLines();
}

}  // namespace smelter::gofmt::printer_detail
