// The simplifications of gofmt -s.
//
//  - In a composite literal of array, slice or map type, an element (or a
//    map key) that is itself a composite literal of the element (key) type
//    loses its type: []T{T{1}} is []T{{1}}; one that is &T{...} where the
//    element type is *T becomes {...}.
//  - s[a:len(s)] is s[a:], when s names a variable declared in the file and
//    len is the built-in one.
//  - The blank value of a range clause goes (for x, _ = range v is for x =
//    range v), and a blank key with no value too (for range v).
//  - A parenthesised declaration group with nothing in it, no comment
//    either, goes.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "private/gofmt/ast_walk.h"
#include "private/gofmt/passes.h"
#include "private/gofmt/tree_edit.h"

namespace smelter::gofmt {
namespace {

bool IsBlank(const Expr* e) {
  const Ident* id = As<Ident>(e);
  return id != nullptr && id->name == "_";
}

// The names declared in the scopes that enclose the point of the walk: how
// many declarations of each are open.
class Scopes {
 public:
  // While off, nothing is kept and nothing is declared.
  void Enable(bool on) { on_ = on; }
  void Open() {
    if (on_) marks_.push_back(stack_.size());
  }
  void Close() {
    if (!on_) return;
    size_t mark = marks_.back();
    marks_.pop_back();
    while (stack_.size() > mark) {
      --count_[stack_.back()];
      stack_.pop_back();
    }
  }
  void Declare(std::string_view name) {
    if (!on_ || name == "_") return;
    ++count_[name];
    stack_.push_back(name);
  }
  void Declare(const Ident* id) {
    if (id != nullptr) Declare(id->name);
  }
  bool Declared(std::string_view name) const {
    auto it = count_.find(name);
    return it != count_.end() && it->second > 0;
  }

 private:
  std::unordered_map<std::string_view, int> count_;
  std::vector<std::string_view> stack_;
  std::vector<size_t> marks_;
  bool on_ = false;
};

class Simplifier {
 public:
  explicit Simplifier(File* file) : file_(file) {}

  void Run() {
    // The scopes are only needed where a slice ends in len(...) of its
    // operand, which few files have: a first walk without them finds out.
    tracking_ = false;
    for (Decl* d : file_->decls) Visit(d);
    if (candidates_ > 0) {
      tracking_ = true;
      scopes_.Enable(true);
      RunTracked();
    }
    RemoveEmptyGroups();
  }

 private:
  void RunTracked() {
    // Names declared at the top of the file resolve everywhere in it.
    scopes_.Open();
    for (Decl* d : file_->decls) {
      if (auto* g = As<GenDecl>(d)) {
        if (g->tok == Token::kImport) continue;
        for (Entry* e : g->entries) {
          if (auto* v = As<ValueEntry>(e)) {
            for (Ident* id : v->names) scopes_.Declare(id);
          } else if (auto* t = As<TypeEntry>(e)) {
            scopes_.Declare(t->name);
          }
        }
      } else if (auto* f = As<FuncDecl>(d)) {
        if (f->recv == nullptr && f->name->name != "init") scopes_.Declare(f->name);
      }
    }
    for (Decl* d : file_->decls) Visit(d);
    scopes_.Close();
  }

  void DeclareFields(const FieldList* list) {
    if (list == nullptr) return;
    for (const Field* f : list->list) {
      for (const Ident* id : f->names) scopes_.Declare(id);
    }
  }

  void VisitChildren(Node* n) {
    edit::ForEachSlot(n, [&](Node** slot, bool (*)(NodeKind)) { Visit(*slot); });
  }

  void VisitList(NodeList<Stmt*>& list) {
    for (Stmt* s : list) Visit(s);
  }

  void VisitFunc(FieldList* recv, FuncType* type, BlockStmt* body) {
    scopes_.Open();
    if (recv != nullptr) Visit(recv);
    Visit(type);
    DeclareFields(recv);
    DeclareFields(type->type_params);
    DeclareFields(type->params);
    DeclareFields(type->results);
    if (body != nullptr) VisitList(body->list);
    scopes_.Close();
  }

  void Visit(Node* n) {
    if (n == nullptr) return;
    switch (n->kind) {
      case NodeKind::kFuncDecl: {
        auto* f = static_cast<FuncDecl*>(n);
        VisitFunc(f->recv, f->type, f->body);
        return;
      }
      case NodeKind::kFuncLit: {
        auto* f = static_cast<FuncLit*>(n);
        VisitFunc(nullptr, f->type, f->body);
        return;
      }
      case NodeKind::kBlockStmt:
      case NodeKind::kIfStmt:
      case NodeKind::kForStmt:
      case NodeKind::kSwitchStmt:
      case NodeKind::kSelectStmt:
      case NodeKind::kCaseClause:
      case NodeKind::kCommClause:
        scopes_.Open();
        VisitChildren(n);
        scopes_.Close();
        return;
      case NodeKind::kTypeSwitchStmt: {
        auto* s = static_cast<TypeSwitchStmt*>(n);
        scopes_.Open();
        Visit(s->init);
        Visit(s->assign);
        const Ident* bound = nullptr;
        if (auto* a = As<AssignStmt>(s->assign); a != nullptr && a->lhs.size() == 1) bound = As<Ident>(a->lhs[0]);
        for (Stmt* c : s->body->list) {
          scopes_.Open();
          scopes_.Declare(bound);
          VisitChildren(c);
          scopes_.Close();
        }
        scopes_.Close();
        return;
      }
      case NodeKind::kRangeStmt: {
        auto* r = static_cast<RangeStmt*>(n);
        scopes_.Open();
        Visit(r->x);
        Visit(r->key);
        Visit(r->value);
        if (r->tok == Token::kDefine) {
          scopes_.Declare(As<Ident>(r->key));
          scopes_.Declare(As<Ident>(r->value));
        }
        SimplifyRange(r);
        Visit(r->body);
        scopes_.Close();
        return;
      }
      case NodeKind::kAssignStmt: {
        auto* a = static_cast<AssignStmt*>(n);
        for (Expr* e : a->rhs) Visit(e);
        for (Expr* e : a->lhs) Visit(e);
        if (a->tok == Token::kDefine) {
          for (Expr* e : a->lhs) scopes_.Declare(As<Ident>(e));
        }
        return;
      }
      case NodeKind::kValueEntry: {
        auto* v = static_cast<ValueEntry*>(n);
        Visit(v->type);
        for (Expr* e : v->values) Visit(e);
        for (Ident* id : v->names) scopes_.Declare(id);
        return;
      }
      case NodeKind::kTypeEntry: {
        auto* t = static_cast<TypeEntry*>(n);
        scopes_.Declare(t->name);
        scopes_.Open();
        DeclareFields(t->type_params);
        Visit(t->type_params);
        Visit(t->type);
        scopes_.Close();
        return;
      }
      case NodeKind::kCompositeLit: SimplifyLiteral(static_cast<CompositeLit*>(n)); return;
      case NodeKind::kSliceExpr:
        VisitChildren(n);
        SimplifySlice(static_cast<SliceExpr*>(n));
        return;
      default: VisitChildren(n); return;
    }
  }

  void SimplifyLiteral(CompositeLit* lit) {
    Visit(lit->type);
    const Expr* key_type = nullptr;
    const Expr* elt_type = nullptr;
    if (auto* a = As<ArrayType>(lit->type)) {
      elt_type = a->elt;
    } else if (auto* m = As<MapType>(lit->type)) {
      key_type = m->key;
      elt_type = m->value;
    }
    for (Expr*& e : lit->elts) {
      Expr** slot = &e;
      if (auto* kv = As<KeyValueExpr>(e)) {
        if (key_type != nullptr) {
          SimplifyElement(key_type, &kv->key);
        } else {
          Visit(kv->key);
        }
        slot = &kv->value;
      }
      if (elt_type != nullptr) {
        SimplifyElement(elt_type, slot);
      } else {
        Visit(*slot);
      }
    }
  }

  // An element x of a literal whose element type is `type`.
  void SimplifyElement(const Expr* type, Expr** x) {
    Visit(*x);
    if (auto* inner = As<CompositeLit>(*x)) {
      if (inner->type != nullptr && edit::Same(inner->type, type)) inner->type = nullptr;
      return;
    }
    auto* addr = As<UnaryExpr>(*x);
    const auto* ptr = As<StarExpr>(type);
    if (addr == nullptr || addr->op != Token::kAnd || ptr == nullptr) return;
    auto* inner = As<CompositeLit>(addr->x);
    if (inner == nullptr || inner->type == nullptr || !edit::Same(inner->type, ptr->x)) return;
    inner->type = nullptr;
    *x = inner;
  }

  void SimplifySlice(SliceExpr* s) {
    if (s->max != nullptr || s->high == nullptr) return;
    const Ident* x = As<Ident>(s->x);
    if (x == nullptr) return;
    const CallExpr* call = As<CallExpr>(s->high);
    if (call == nullptr || call->args.size() != 1 || call->ellipsis.IsValid()) return;
    const Ident* fun = As<Ident>(call->fun);
    if (fun == nullptr || fun->name != "len") return;
    const Ident* arg = As<Ident>(call->args[0]);
    if (arg == nullptr || arg->name != x->name) return;
    if (!tracking_) {
      ++candidates_;
      return;
    }
    if (!scopes_.Declared(x->name) || scopes_.Declared("len")) return;
    s->high = nullptr;
  }

  static void SimplifyRange(RangeStmt* r) {
    if (r->value != nullptr && IsBlank(r->value)) r->value = nullptr;
    if (r->key != nullptr && IsBlank(r->key) && r->value == nullptr) {
      r->key = nullptr;
      r->tok = Token::kIllegal;
      r->tok_pos = Position{};
    }
  }

  void RemoveEmptyGroups() {
    std::vector<Decl*> kept;
    kept.reserve(file_->decls.size());
    size_t c = 0;
    for (Decl* d : file_->decls) {
      auto* g = As<GenDecl>(d);
      if (g != nullptr && g->lparen.IsValid() && g->entries.empty() && g->doc == nullptr) {
        // Kept when it has a doc comment, or a comment lies between its
        // parentheses.
        while (c < file_->comments.size() && file_->comments[c]->Pos() < g->lparen) ++c;
        bool commented = c < file_->comments.size() && file_->comments[c]->Pos() < g->rparen;
        if (!commented) continue;
      }
      kept.push_back(d);
    }
    file_->decls = std::move(kept);
  }

  File* file_;
  Scopes scopes_;
  bool tracking_ = false;  // whether the scopes are kept (the second walk)
  int candidates_ = 0;     // slices the first walk left to the second
};

}  // namespace

void Simplify(File* file) { Simplifier(file).Run(); }

}  // namespace smelter::gofmt
