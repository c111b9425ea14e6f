// Edits of a syntax tree by its table of fields (ast_walk.h): comparing two
// trees, reaching the slots that hold a node's children, and copying a tree
// into a file.
#pragma once

#include <type_traits>

#include "private/gofmt/ast.h"
#include "private/gofmt/ast_walk.h"

namespace smelter::gofmt {
namespace edit {

// Whether a node of kind k may stand in a slot of static type C.
template <typename C>
bool Fits(NodeKind k) {
  if constexpr (std::is_same_v<C, Expr>) {
    return k >= NodeKind::kIdent && k <= NodeKind::kChanType;
  } else if constexpr (std::is_same_v<C, Stmt>) {
    return k >= NodeKind::kDeclStmt && k <= NodeKind::kRangeStmt;
  } else if constexpr (std::is_same_v<C, Entry>) {
    return k >= NodeKind::kImportEntry && k <= NodeKind::kTypeEntry;
  } else if constexpr (std::is_same_v<C, Decl>) {
    return k == NodeKind::kGenDecl || k == NodeKind::kFuncDecl;
  } else if constexpr (std::is_same_v<C, Node>) {
    return true;
  } else {
    return k == C::kKind;
  }
}

// Calls fn(slot, fits) on every slot of n that holds a child (present or
// not, list elements included), in source order: slot is a Node** view of
// the member, fits(kind) tells whether a node of that kind may be stored in
// it.
template <typename F>
void ForEachSlot(Node* n, F&& fn) {
  fields::VisitNode(n, [&](const auto& cx) {
    using T = std::remove_cvref_t<decltype(cx)>;
    T& x = const_cast<T&>(cx);
    fields::ForEachField<T>([&](const auto& f) {
      using Fd = std::remove_cvref_t<decltype(f)>;
      if constexpr (Fd::kRole == fields::Role::kChild) {
        using C = std::remove_pointer_t<std::remove_cvref_t<decltype(x.*(f.member))>>;
        auto*& member = x.*(f.member);
        Node* slot = member;
        fn(&slot, &Fits<C>);
        member = static_cast<C*>(slot);
      } else if constexpr (Fd::kRole == fields::Role::kList) {
        auto& list = x.*(f.member);
        using C = std::remove_pointer_t<typename std::remove_cvref_t<decltype(list)>::value_type>;
        for (auto& element : list) {
          Node* slot = element;
          fn(&slot, &Fits<C>);
          element = static_cast<C*>(slot);
        }
      }
    });
  });
}

// Whether a and b are the same tree apart from positions and comments:
// the same kinds, names, literals, operators and flags. `wild(pattern,
// node)` is asked first at every pair and decides the pair when it returns
// 0 (no) or 1 (yes); -1 goes on with the comparison.
template <typename W>
bool Same(const Node* a, const Node* b, W& wild) {
  if (a == nullptr || b == nullptr) return a == b;
  if (int w = wild(a, b); w >= 0) return w == 1;
  if (a->kind != b->kind) return false;
  // Positions do not count, but whether a call spreads its last argument does.
  if (a->kind == NodeKind::kCallExpr &&
      static_cast<const CallExpr*>(a)->ellipsis.IsValid() != static_cast<const CallExpr*>(b)->ellipsis.IsValid()) {
    return false;
  }
  bool same = true;
  fields::VisitNode(a, [&](const auto& x) {
    using T = std::remove_cvref_t<decltype(x)>;
    const T& y = static_cast<const T&>(*b);
    fields::ForEachField<T>([&](const auto& f) {
      if (!same) return;
      using Fd = std::remove_cvref_t<decltype(f)>;
      if constexpr (Fd::kRole == fields::Role::kChild) {
        same = Same(x.*(f.member), y.*(f.member), wild);
      } else if constexpr (Fd::kRole == fields::Role::kList) {
        const auto &lx = x.*(f.member), &ly = y.*(f.member);
        same = lx.size() == ly.size();
        for (size_t i = 0; same && i < lx.size(); ++i) same = Same(lx[i], ly[i], wild);
      } else if constexpr (Fd::kRole == fields::Role::kData) {
        same = x.*(f.member) == y.*(f.member);
      } else if constexpr (Fd::kRole == fields::Role::kText) {
        same = x.*(f.text) == y.*(f.text);
      } else if constexpr (std::is_same_v<Fd, fields::TokenOf<T>>) {
        same = x.*(f.tok) == y.*(f.tok);
      }
    });
  });
  return same;
}

inline bool Same(const Node* a, const Node* b) {
  auto none = [](const Node*, const Node*) { return -1; };
  return Same(a, b, none);
}

// A copy of the tree p in file, every position in it set to pos (absent
// tokens stay absent; an invalid pos keeps the positions of p), comments
// left out. `sub(node)` may give a node to use
// in place of copying one (or null to copy it).
template <typename S>
Node* Copy(const Node* p, File* file, Position pos, S& sub) {
  if (p == nullptr) return nullptr;
  if (Node* s = sub(p)) return s;
  const bool keep = !pos.IsValid();
  Node* out = nullptr;
  fields::VisitNode(p, [&](const auto& x) {
    using T = std::remove_cvref_t<decltype(x)>;
    if constexpr (std::is_same_v<T, File>) {
      return;
    } else {
      T* n = file->New<T>();
      out = n;
      fields::ForEachField<T>([&](const auto& f) {
        using Fd = std::remove_cvref_t<decltype(f)>;
        if constexpr (Fd::kRole == fields::Role::kChild) {
          using C = std::remove_pointer_t<std::remove_cvref_t<decltype(n->*(f.member))>>;
          Node* c = Copy(x.*(f.member), file, pos, sub);
          n->*(f.member) = c != nullptr && Fits<C>(c->kind) ? static_cast<C*>(c) : nullptr;
        } else if constexpr (Fd::kRole == fields::Role::kList) {
          auto& list = n->*(f.member);
          using C = std::remove_pointer_t<typename std::remove_cvref_t<decltype(list)>::value_type>;
          for (const auto* e : x.*(f.member)) {
            Node* c = Copy(e, file, pos, sub);
            if (c != nullptr && Fits<C>(c->kind)) list.push_back(static_cast<C*>(c));
          }
        } else if constexpr (Fd::kRole == fields::Role::kData) {
          n->*(f.member) = x.*(f.member);
        } else if constexpr (std::is_same_v<Fd, fields::Literal<T>>) {
          n->*(f.pos) = keep ? x.*(f.pos) : pos;
          n->*(f.end) = keep ? x.*(f.end) : pos.Advance(static_cast<int>((x.*(f.text)).size()));
          n->*(f.text) = x.*(f.text);
        } else if constexpr (std::is_same_v<Fd, fields::Name<T>>) {
          n->*(f.pos) = keep ? x.*(f.pos) : pos;
          n->*(f.text) = x.*(f.text);
        } else if constexpr (std::is_same_v<Fd, fields::TokenOf<T>>) {
          n->*(f.pos) = keep || !(x.*(f.pos)).IsValid() ? x.*(f.pos) : pos;
          n->*(f.tok) = x.*(f.tok);
        } else if constexpr (std::is_same_v<Fd, fields::Token<T>> || std::is_same_v<Fd, fields::EndMark<T>>) {
          n->*(f.pos) = keep || !(x.*(f.pos)).IsValid() ? x.*(f.pos) : pos;
        } else if constexpr (std::is_same_v<Fd, fields::Semicolon<T>>) {
          n->*(f.pos) = keep ? x.*(f.pos) : pos;
          n->*(f.implicit) = x.*(f.implicit);
        }
      });
    }
  });
  return out;
}

}  // namespace edit
}  // namespace smelter::gofmt
