// The rewrite rules of gofmt -r: "pattern -> replacement".
//
// Both sides are Go expressions. In the pattern, an identifier of a single
// lower-case letter is a wildcard: it matches any expression, and the same
// expression wherever it occurs again in the pattern; in the replacement it
// stands for the expression it matched. Every other part must be the same
// (names, literals, operators; positions and comments do not count). The
// tree is rewritten bottom up: the children of a node first, then the node
// itself when it matches. A replacement is a copy of the replacement
// expression whose every position is that of the node it replaces (the
// matched expressions keep theirs); where it cannot stand (an expression in
// the place of a name), the node stays as it was. The expressions a
// wildcard matched are copied into the replacement, positions kept.
//
// Each comment group belongs to a node of the tree before the rewrite: the
// largest one that ends on the line where the group starts (or on the line
// before, when a blank line follows the group), else the node after it.
// When a rewrite takes a node out of the tree, the comments that belong to
// it go with it.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "private/gofmt/parser.h"
#include "private/gofmt/passes.h"
#include "private/gofmt/tree_edit.h"

namespace smelter::gofmt {

struct RewriteRule {
  std::unique_ptr<File> pattern_file, replacement_file;
  const Expr* pattern = nullptr;
  const Expr* replacement = nullptr;
};

namespace {

constexpr std::string_view kPrefix = "package p;var _ = ";

// One side of a rule as an expression, in a file that keeps it; the error
// at its position in the side's own text otherwise.
const Expr* ParseSide(std::string_view text, std::unique_ptr<File>* file, std::string* error) {
  std::string wrapped(kPrefix);
  wrapped.append(text);
  ParseResult r = ParseFile(wrapped, SourceUse::kCopy);
  if (!r.Ok()) {
    // A type literal is an expression of a rule too.
    std::string as_type = "package p;type _ ";
    as_type.append(text);
    ParseResult t = ParseFile(as_type, SourceUse::kCopy);
    auto* decl = t.Ok() && t.file->decls.size() == 1 ? As<GenDecl>(t.file->decls[0]) : nullptr;
    auto* entry = decl != nullptr && decl->entries.size() == 1 ? As<TypeEntry>(decl->entries[0]) : nullptr;
    if (entry != nullptr && entry->type_params == nullptr && !entry->assign.IsValid()) {
      *file = std::move(t.file);
      return entry->type;
    }
    Position p = r.error_pos;
    int col = p.line == 1 ? p.column - static_cast<int>(kPrefix.size()) : p.column;
    std::string message = r.error.substr(r.error.find(": ") + 2);
    *error = std::to_string(p.line) + ":" + std::to_string(col) + ": " + message;
    return nullptr;
  }
  auto* decl = As<GenDecl>(r.file->decls.size() == 1 ? r.file->decls[0] : nullptr);
  auto* entry = decl != nullptr && decl->entries.size() == 1 ? As<ValueEntry>(decl->entries[0]) : nullptr;
  if (entry == nullptr || entry->values.size() != 1) {
    *error = "1:1: expected expression";
    return nullptr;
  }
  *file = std::move(r.file);
  return entry->values[0];
}

// Whether the name is a wildcard: one lower-case letter of ASCII.
bool IsWildcard(std::string_view name) { return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z'; }

bool IsExpr(NodeKind k) { return edit::Fits<Expr>(k); }

// The nodes that comment groups attach to before other nodes: the file,
// fields, declarations, their entries and statements.
bool Groups(NodeKind k) {
  return k == NodeKind::kFile || k == NodeKind::kField || edit::Fits<Decl>(k) || edit::Fits<Entry>(k) ||
         edit::Fits<Stmt>(k);
}

void PreOrder(const Node* n, std::vector<const Node*>* out) {
  out->push_back(n);
  ForEachChild(n, [&](const Node* c) { PreOrder(c, out); });
}

// The node each comment group of the file belongs to, in the order of the
// groups.
std::vector<const Node*> CommentOwners(const File& file) {
  std::vector<const Node*> nodes;
  PreOrder(&file, &nodes);
  std::vector<const Node*> owners;
  owners.reserve(file.comments.size());
  std::vector<const Node*> open;   // grouping nodes not yet known to have ended
  const Node* previous = nullptr;  // the last node that starts before the group
  const Node* group = nullptr;     // the last grouping node that ended before it
  size_t i = 0;
  for (const CommentGroup* g : file.comments) {
    const Position start = g->Pos(), end = g->End();
    while (i < nodes.size() && nodes[i]->Pos() < end) {
      previous = nodes[i];
      if (Groups(previous->kind)) {
        // The stack holds only nodes that enclose the point reached.
        while (!open.empty() && open.back()->End() <= previous->Pos()) open.pop_back();
        open.push_back(previous);
      }
      ++i;
    }
    const Node* next = i < nodes.size() ? nodes[i] : nullptr;
    const Node* ended = nullptr;
    while (!open.empty() && open.back()->End() <= start) {
      ended = open.back();
      open.pop_back();
    }
    if (ended != nullptr) group = ended;
    const int32_t next_line = next != nullptr ? next->Pos().line : INT32_MAX;
    auto close = [&](const Node* n) {
      int32_t line = n->End().line;
      return line == start.line || (line + 1 == start.line && end.line + 1 < next_line);
    };
    if (group != nullptr && close(group)) {
      owners.push_back(group);
    } else if (previous != nullptr && (close(previous) || next == nullptr)) {
      owners.push_back(previous);
    } else {
      owners.push_back(next);
    }
  }
  return owners;
}

class Rewriter {
 public:
  Rewriter(File* file, const RewriteRule& rule) : file_(file), rule_(rule) {}

  Node* Visit(Node* n) {
    if (n == nullptr) return nullptr;
    edit::ForEachSlot(n, [&](Node** slot, bool (*fits)(NodeKind)) {
      Node* r = Visit(*slot);
      if (r != nullptr && fits(r->kind)) *slot = r;
    });
    bound_.clear();
    if (!Match(rule_.pattern, n)) return n;
    auto none = [](const Node*) -> Node* { return nullptr; };
    auto sub = [&](const Node* p) -> Node* {
      const Ident* id = As<Ident>(p);
      if (id == nullptr || !IsWildcard(id->name)) return nullptr;
      auto it = bound_.find(id->name);
      return it == bound_.end() ? nullptr : edit::Copy(it->second, file_, Position{}, none);
    };
    ++replaced_;
    return edit::Copy(rule_.replacement, file_, n->Pos(), sub);
  }

 private:
  bool Match(const Node* pattern, Node* n) {
    auto wild = [&](const Node* p, const Node* x) -> int {
      const Ident* id = As<Ident>(p);
      if (id == nullptr || !IsWildcard(id->name) || !IsExpr(x->kind)) return -1;
      auto it = bound_.find(id->name);
      if (it != bound_.end()) return edit::Same(it->second, x) ? 1 : 0;
      bound_[id->name] = const_cast<Node*>(x);
      return 1;
    };
    return edit::Same(pattern, n, wild);
  }

  File* file_;
  const RewriteRule& rule_;
  std::unordered_map<std::string_view, Node*> bound_;

 public:
  int replaced_ = 0;
};

}  // namespace

std::shared_ptr<const RewriteRule> ParseRewriteRule(std::string_view rule, std::string* error) {
  size_t arrow = rule.find("->");
  if (arrow == std::string_view::npos || rule.find("->", arrow + 2) != std::string_view::npos) {
    *error = "rewrite rule must be of the form 'pattern -> replacement'";
    return nullptr;
  }
  auto r = std::make_shared<RewriteRule>();
  std::string_view sides[2] = {rule.substr(0, arrow), rule.substr(arrow + 2)};
  const char* what[2] = {"pattern", "replacement"};
  for (int i = 0; i < 2; ++i) {
    std::string e;
    const Expr* x = ParseSide(sides[i], i == 0 ? &r->pattern_file : &r->replacement_file, &e);
    if (x == nullptr) {
      *error = std::string("parsing ") + what[i] + " " + std::string(sides[i]) + " at " + e;
      return nullptr;
    }
    (i == 0 ? r->pattern : r->replacement) = x;
  }
  return r;
}

void Rewrite(File* file, const RewriteRule& rule) {
  detail::ListScope lists(file);
  const std::vector<const Node*> owners = CommentOwners(*file);
  Rewriter rw(file, rule);
  if (Node* name = rw.Visit(file->name); name != nullptr && name->kind == NodeKind::kIdent) {
    file->name = static_cast<Ident*>(name);
  }
  for (Decl*& d : file->decls) {
    Node* r = rw.Visit(d);
    if (r != nullptr && edit::Fits<Decl>(r->kind)) d = static_cast<Decl*>(r);
  }
  if (rw.replaced_ == 0) return;
  std::vector<const Node*> nodes;
  PreOrder(file, &nodes);
  const std::unordered_set<const Node*> live(nodes.begin(), nodes.end());
  std::vector<CommentGroup*> kept;
  for (size_t i = 0; i < file->comments.size(); ++i) {
    if (owners[i] == nullptr || live.count(owners[i]) != 0) kept.push_back(file->comments[i]);
  }
  file->comments = std::move(kept);
}

}  // namespace smelter::gofmt
