#include "private/gofmt/ast_dump.h"

#include <map>

namespace smelter::gofmt {

namespace {

class Dumper {
 public:
  std::string out;
  bool positions = false;

  void Node(const gofmt::Node* n) {
    if (n == nullptr) {
      out += "nil";
      return;
    }
    cur_ = n;
    switch (n->kind) {
      case NodeKind::kComment: Open("comment"); Str(As<Comment>(n)->text); break;
      case NodeKind::kCommentGroup: Open("comments"); for (auto* c : As<CommentGroup>(n)->list) Sub(c); break;
      case NodeKind::kField: {
        auto* f = As<Field>(n);
        Open("field");
        Groups(f->doc, f->comment);
        for (auto* id : f->names) Sub(id);
        Sub(f->type);
        if (f->tag != nullptr) Sub(f->tag);
        break;
      }
      case NodeKind::kFieldList: Open("fields"); for (auto* f : As<FieldList>(n)->list) Sub(f); break;
      case NodeKind::kIdent:
        out += As<Ident>(n)->name;
        if (positions) At(n->pos());
        return;
      case NodeKind::kEllipsis: Open("..."); Sub(As<Ellipsis>(n)->elt); break;
      case NodeKind::kBasicLit:
        out += As<BasicLit>(n)->value;
        if (positions) At(n->pos()), At(n->end());
        return;
      case NodeKind::kFuncLit: Open("funclit"); Sub(As<FuncLit>(n)->type); Sub(As<FuncLit>(n)->body); break;
      case NodeKind::kCompositeLit: {
        auto* c = As<CompositeLit>(n);
        Open("lit");
        Extra(c->lbrace);
        Sub(c->type);
        for (auto* e : c->elts) Sub(e);
        break;
      }
      case NodeKind::kParenExpr: Open("paren"); Sub(As<ParenExpr>(n)->x); break;
      case NodeKind::kSelectorExpr: Open("sel"); Sub(As<SelectorExpr>(n)->x); Sub(As<SelectorExpr>(n)->sel); break;
      case NodeKind::kIndexExpr: Open("index"); Extra(As<IndexExpr>(n)->lbrack); Sub(As<IndexExpr>(n)->x); Sub(As<IndexExpr>(n)->index); break;
      case NodeKind::kIndexListExpr: {
        Open("indexlist");
        Sub(As<IndexListExpr>(n)->x);
        for (auto* e : As<IndexListExpr>(n)->indices) Sub(e);
        break;
      }
      case NodeKind::kSliceExpr: {
        auto* s = As<SliceExpr>(n);
        Open(s->slice3 ? "slice3" : "slice");
        Sub(s->x);
        Sub(s->low);
        Sub(s->high);
        if (s->slice3) Sub(s->max);
        break;
      }
      case NodeKind::kTypeAssertExpr: Open("assert"); Extra(As<TypeAssertExpr>(n)->lparen); Sub(As<TypeAssertExpr>(n)->x); Sub(As<TypeAssertExpr>(n)->type); break;
      case NodeKind::kCallExpr: {
        auto* c = As<CallExpr>(n);
        Open(c->ellipsis.IsValid() ? "call..." : "call");
        Extra(c->lparen);
        Sub(c->fun);
        for (auto* a : c->args) Sub(a);
        break;
      }
      case NodeKind::kStarExpr: Open("star"); Sub(As<StarExpr>(n)->x); break;
      case NodeKind::kUnaryExpr: Open("unary"); Tok(As<UnaryExpr>(n)->op); Sub(As<UnaryExpr>(n)->x); break;
      case NodeKind::kBinaryExpr: {
        auto* b = As<BinaryExpr>(n);
        Open("binary");
        Extra(b->op_pos);
        Tok(b->op);
        Sub(b->x);
        Sub(b->y);
        break;
      }
      case NodeKind::kKeyValueExpr: Open("kv"); Extra(As<KeyValueExpr>(n)->colon); Sub(As<KeyValueExpr>(n)->key); Sub(As<KeyValueExpr>(n)->value); break;
      case NodeKind::kArrayType: Open("array"); Sub(As<ArrayType>(n)->len); Sub(As<ArrayType>(n)->elt); break;
      case NodeKind::kStructType: Open("struct"); Sub(As<StructType>(n)->fields); break;
      case NodeKind::kFuncType: {
        auto* f = As<FuncType>(n);
        Open("functype");
        if (f->type_params != nullptr) Sub(f->type_params);
        Sub(f->params);
        Sub(f->results);
        break;
      }
      case NodeKind::kInterfaceType: Open("interface"); Sub(As<InterfaceType>(n)->methods); break;
      case NodeKind::kMapType: Open("map"); Sub(As<MapType>(n)->key); Sub(As<MapType>(n)->value); break;
      case NodeKind::kChanType: {
        auto* c = As<ChanType>(n);
        Open(c->dir == ChanDir::kBoth ? "chan" : c->dir == ChanDir::kSend ? "chan<-" : "<-chan");
        Extra(c->arrow);
        Sub(c->value);
        break;
      }
      case NodeKind::kDeclStmt: Open("declstmt"); Sub(As<DeclStmt>(n)->decl); break;
      case NodeKind::kEmptyStmt: Open(As<EmptyStmt>(n)->implicit ? "empty-implicit" : "empty"); break;
      case NodeKind::kLabeledStmt: Open("label"); Sub(As<LabeledStmt>(n)->label); Sub(As<LabeledStmt>(n)->stmt); break;
      case NodeKind::kExprStmt: Open("expr"); Sub(As<ExprStmt>(n)->x); break;
      case NodeKind::kSendStmt: Open("send"); Sub(As<SendStmt>(n)->chan); Sub(As<SendStmt>(n)->value); break;
      case NodeKind::kIncDecStmt: Open("incdec"); Tok(As<IncDecStmt>(n)->tok); Sub(As<IncDecStmt>(n)->x); break;
      case NodeKind::kAssignStmt: {
        auto* a = As<AssignStmt>(n);
        Open("assign");
        Extra(a->tok_pos);
        Tok(a->tok);
        for (auto* e : a->lhs) Sub(e);
        out += " |";
        for (auto* e : a->rhs) Sub(e);
        break;
      }
      case NodeKind::kGoStmt: Open("go"); Sub(As<GoStmt>(n)->call); break;
      case NodeKind::kDeferStmt: Open("defer"); Sub(As<DeferStmt>(n)->call); break;
      case NodeKind::kReturnStmt: Open("return"); for (auto* e : As<ReturnStmt>(n)->results) Sub(e); break;
      case NodeKind::kBranchStmt: {
        Open("branch");
        Tok(As<BranchStmt>(n)->tok);
        if (As<BranchStmt>(n)->label != nullptr) Sub(As<BranchStmt>(n)->label);
        break;
      }
      case NodeKind::kBlockStmt: Open("block"); for (auto* s : As<BlockStmt>(n)->list) Sub(s); break;
      case NodeKind::kIfStmt: {
        auto* s = As<IfStmt>(n);
        Open("if");
        Sub(s->init);
        Sub(s->cond);
        Sub(s->body);
        if (s->else_ != nullptr) Sub(s->else_);
        break;
      }
      case NodeKind::kCaseClause: {
        auto* c = As<CaseClause>(n);
        Open(c->is_default ? "default" : "case");
        Extra(c->colon);
        for (auto* e : c->list) Sub(e);
        out += " :";
        for (auto* s : c->body) Sub(s);
        break;
      }
      case NodeKind::kSwitchStmt: {
        auto* s = As<SwitchStmt>(n);
        Open("switch");
        Sub(s->init);
        Sub(s->tag);
        Sub(s->body);
        break;
      }
      case NodeKind::kTypeSwitchStmt: {
        auto* s = As<TypeSwitchStmt>(n);
        Open("typeswitch");
        Sub(s->init);
        Sub(s->assign);
        Sub(s->body);
        break;
      }
      case NodeKind::kCommClause: {
        auto* c = As<CommClause>(n);
        Open("comm");
        Extra(c->colon);
        Sub(c->comm);
        out += " :";
        for (auto* s : c->body) Sub(s);
        break;
      }
      case NodeKind::kSelectStmt: Open("select"); Sub(As<SelectStmt>(n)->body); break;
      case NodeKind::kForStmt: {
        auto* s = As<ForStmt>(n);
        Open("for");
        Sub(s->init);
        Sub(s->cond);
        Sub(s->post);
        Sub(s->body);
        break;
      }
      case NodeKind::kRangeStmt: {
        auto* s = As<RangeStmt>(n);
        Open("range");
        Sub(s->key);
        Sub(s->value);
        Tok(s->tok);
        Sub(s->x);
        Sub(s->body);
        break;
      }
      case NodeKind::kImportEntry:
        Open("import");
        Groups(As<ImportEntry>(n)->doc, As<ImportEntry>(n)->comment); Sub(As<ImportEntry>(n)->name); Sub(As<ImportEntry>(n)->path); break;
      case NodeKind::kValueEntry: {
        auto* s = As<ValueEntry>(n);
        Open("value");
        Groups(s->doc, s->comment);
        for (auto* id : s->names) Sub(id);
        Sub(s->type);
        for (auto* e : s->values) Sub(e);
        break;
      }
      case NodeKind::kTypeEntry: {
        auto* s = As<TypeEntry>(n);
        Open(s->assign.IsValid() ? "alias" : "type");
        Extra(s->assign);
        Groups(s->doc, s->comment);
        Sub(s->name);
        if (s->type_params != nullptr) Sub(s->type_params);
        Sub(s->type);
        break;
      }
      case NodeKind::kGenDecl: {
        auto* d = As<GenDecl>(n);
        Open(d->lparen.IsValid() ? "gendecl()" : "gendecl");
        Extra(d->lparen);
        Groups(d->doc, nullptr);
        Tok(d->tok);
        for (auto* s : d->entries) Sub(s);
        break;
      }
      case NodeKind::kFuncDecl: {
        auto* d = As<FuncDecl>(n);
        Open("func");
        Extra(d->func_pos);
        Groups(d->doc, nullptr);
        Sub(d->recv);
        Sub(d->name);
        Sub(d->type);
        Sub(d->body);
        break;
      }
      case NodeKind::kFile: {
        auto* f = As<File>(n);
        Open("file");
        if (positions) {
          for (size_t i = 0; i < f->comments.size(); ++i) index_[f->comments[i]] = static_cast<int>(i);
          Groups(f->doc, nullptr);
        }
        Sub(f->name);
        for (auto* d : f->decls) Sub(d);
        if (positions) {
          for (const CommentGroup* g : f->comments) {
            out += " [group";
            At(g->pos());
            out += "-";
            At(g->end());
            out += ' ';
            out += std::to_string(g->list.size());
            out += ']';
          }
        }
        break;
      }
    }
    out += ")";
  }

 private:
  void Open(const char* what) {
    out += "(";
    out += what;
    if (positions && (cur_->kind != NodeKind::kFuncType || As<FuncType>(cur_)->func_pos.IsValid())) {
      At(cur_->pos());
      out += "-";
      At(cur_->end());
    }
  }
  void At(Pos p) {
    out += "@";
    out += std::to_string(p.line) + ":" + std::to_string(p.column);
  }
  void Extra(Pos p) {
    if (!positions) return;
    out += " ";
    At(p);
  }
  void Groups(const CommentGroup* doc, const CommentGroup* comment) {
    if (!positions) return;
    if (doc != nullptr) out += " doc#" + std::to_string(index_[doc]);
    if (comment != nullptr) out += " com#" + std::to_string(index_[comment]);
  }
  const gofmt::Node* cur_ = nullptr;
  std::map<const CommentGroup*, int> index_;
  void Sub(const gofmt::Node* n) {
    out += " ";
    Node(n);
  }
  void Tok(Token t) {
    out += " ";
    out += t == Token::kIllegal ? std::string_view("-") : TokenString(t);
  }
  void Str(const std::string& s) {
    out += " ";
    out += s;
  }
};

}  // namespace

std::string DumpNode(const Node* n) {
  Dumper d;
  d.Node(n);
  return d.out;
}

std::string DumpNodeWithPositions(const Node* n) {
  Dumper d;
  d.positions = true;
  d.Node(n);
  return d.out;
}

const char* NodeKindName(NodeKind kind) {
  switch (kind) {
    case NodeKind::kComment: return "Comment";
    case NodeKind::kCommentGroup: return "CommentGroup";
    case NodeKind::kField: return "Field";
    case NodeKind::kFieldList: return "FieldList";
    case NodeKind::kIdent: return "Ident";
    case NodeKind::kEllipsis: return "Ellipsis";
    case NodeKind::kBasicLit: return "BasicLit";
    case NodeKind::kFuncLit: return "FuncLit";
    case NodeKind::kCompositeLit: return "CompositeLit";
    case NodeKind::kParenExpr: return "ParenExpr";
    case NodeKind::kSelectorExpr: return "SelectorExpr";
    case NodeKind::kIndexExpr: return "IndexExpr";
    case NodeKind::kIndexListExpr: return "IndexListExpr";
    case NodeKind::kSliceExpr: return "SliceExpr";
    case NodeKind::kTypeAssertExpr: return "TypeAssertExpr";
    case NodeKind::kCallExpr: return "CallExpr";
    case NodeKind::kStarExpr: return "StarExpr";
    case NodeKind::kUnaryExpr: return "UnaryExpr";
    case NodeKind::kBinaryExpr: return "BinaryExpr";
    case NodeKind::kKeyValueExpr: return "KeyValueExpr";
    case NodeKind::kArrayType: return "ArrayType";
    case NodeKind::kStructType: return "StructType";
    case NodeKind::kFuncType: return "FuncType";
    case NodeKind::kInterfaceType: return "InterfaceType";
    case NodeKind::kMapType: return "MapType";
    case NodeKind::kChanType: return "ChanType";
    case NodeKind::kDeclStmt: return "DeclStmt";
    case NodeKind::kEmptyStmt: return "EmptyStmt";
    case NodeKind::kLabeledStmt: return "LabeledStmt";
    case NodeKind::kExprStmt: return "ExprStmt";
    case NodeKind::kSendStmt: return "SendStmt";
    case NodeKind::kIncDecStmt: return "IncDecStmt";
    case NodeKind::kAssignStmt: return "AssignStmt";
    case NodeKind::kGoStmt: return "GoStmt";
    case NodeKind::kDeferStmt: return "DeferStmt";
    case NodeKind::kReturnStmt: return "ReturnStmt";
    case NodeKind::kBranchStmt: return "BranchStmt";
    case NodeKind::kBlockStmt: return "BlockStmt";
    case NodeKind::kIfStmt: return "IfStmt";
    case NodeKind::kCaseClause: return "CaseClause";
    case NodeKind::kSwitchStmt: return "SwitchStmt";
    case NodeKind::kTypeSwitchStmt: return "TypeSwitchStmt";
    case NodeKind::kCommClause: return "CommClause";
    case NodeKind::kSelectStmt: return "SelectStmt";
    case NodeKind::kForStmt: return "ForStmt";
    case NodeKind::kRangeStmt: return "RangeStmt";
    case NodeKind::kImportEntry: return "ImportEntry";
    case NodeKind::kValueEntry: return "ValueEntry";
    case NodeKind::kTypeEntry: return "TypeEntry";
    case NodeKind::kGenDecl: return "GenDecl";
    case NodeKind::kFuncDecl: return "FuncDecl";
    case NodeKind::kFile: return "File";
  }
  return "?";
}

}  // namespace smelter::gofmt
