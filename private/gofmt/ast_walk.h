// The children of every kind of syntax node, in one table.
//
// ForEachChild(n, fn) calls fn on each child of n that is present, in source
// order: the nodes of the code (expressions, statements, entries, fields,
// declarations), never the comment groups attached to them. Walks over the
// tree (searches, checks, the tests' walks) are written against this one
// table instead of a switch over every node kind of their own.
#pragma once

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

namespace walk_detail {

template <typename F>
void One(const Node* n, F& fn) {
  if (n != nullptr) fn(n);
}

template <typename List, typename F>
void All(const List& list, F& fn) {
  for (const Node* n : list) One(n, fn);
}

template <typename T>
const T& Cast(const Node* n) {
  return *static_cast<const T*>(n);
}

}  // namespace walk_detail

template <typename F>
void ForEachChild(const Node* n, F&& fn) {
  using walk_detail::All;
  using walk_detail::Cast;
  using walk_detail::One;
  if (n == nullptr) return;
  switch (n->kind) {
    case NodeKind::kComment:
    case NodeKind::kCommentGroup:
    case NodeKind::kIdent:
    case NodeKind::kBasicLit:
    case NodeKind::kEmptyStmt: return;
    case NodeKind::kField: {
      const auto& x = Cast<Field>(n);
      All(x.names, fn); One(x.type, fn); One(x.tag, fn);
      return;
    }
    case NodeKind::kFieldList: All(Cast<FieldList>(n).list, fn); return;
    case NodeKind::kEllipsis: One(Cast<Ellipsis>(n).elt, fn); return;
    case NodeKind::kFuncLit: One(Cast<FuncLit>(n).type, fn); One(Cast<FuncLit>(n).body, fn); return;
    case NodeKind::kCompositeLit: One(Cast<CompositeLit>(n).type, fn); All(Cast<CompositeLit>(n).elts, fn); return;
    case NodeKind::kParenExpr: One(Cast<ParenExpr>(n).x, fn); return;
    case NodeKind::kSelectorExpr: One(Cast<SelectorExpr>(n).x, fn); One(Cast<SelectorExpr>(n).sel, fn); return;
    case NodeKind::kIndexExpr: One(Cast<IndexExpr>(n).x, fn); One(Cast<IndexExpr>(n).index, fn); return;
    case NodeKind::kIndexListExpr:
      One(Cast<IndexListExpr>(n).x, fn); All(Cast<IndexListExpr>(n).indices, fn);
      return;
    case NodeKind::kSliceExpr: {
      const auto& x = Cast<SliceExpr>(n);
      One(x.x, fn); One(x.low, fn); One(x.high, fn); One(x.max, fn);
      return;
    }
    case NodeKind::kTypeAssertExpr: One(Cast<TypeAssertExpr>(n).x, fn); One(Cast<TypeAssertExpr>(n).type, fn); return;
    case NodeKind::kCallExpr: One(Cast<CallExpr>(n).fun, fn); All(Cast<CallExpr>(n).args, fn); return;
    case NodeKind::kStarExpr: One(Cast<StarExpr>(n).x, fn); return;
    case NodeKind::kUnaryExpr: One(Cast<UnaryExpr>(n).x, fn); return;
    case NodeKind::kBinaryExpr: One(Cast<BinaryExpr>(n).x, fn); One(Cast<BinaryExpr>(n).y, fn); return;
    case NodeKind::kKeyValueExpr: One(Cast<KeyValueExpr>(n).key, fn); One(Cast<KeyValueExpr>(n).value, fn); return;
    case NodeKind::kArrayType: One(Cast<ArrayType>(n).len, fn); One(Cast<ArrayType>(n).elt, fn); return;
    case NodeKind::kStructType: One(Cast<StructType>(n).fields, fn); return;
    case NodeKind::kFuncType: {
      const auto& x = Cast<FuncType>(n);
      One(x.type_params, fn); One(x.params, fn); One(x.results, fn);
      return;
    }
    case NodeKind::kInterfaceType: One(Cast<InterfaceType>(n).methods, fn); return;
    case NodeKind::kMapType: One(Cast<MapType>(n).key, fn); One(Cast<MapType>(n).value, fn); return;
    case NodeKind::kChanType: One(Cast<ChanType>(n).value, fn); return;
    case NodeKind::kDeclStmt: One(Cast<DeclStmt>(n).decl, fn); return;
    case NodeKind::kLabeledStmt: One(Cast<LabeledStmt>(n).label, fn); One(Cast<LabeledStmt>(n).stmt, fn); return;
    case NodeKind::kExprStmt: One(Cast<ExprStmt>(n).x, fn); return;
    case NodeKind::kSendStmt: One(Cast<SendStmt>(n).chan, fn); One(Cast<SendStmt>(n).value, fn); return;
    case NodeKind::kIncDecStmt: One(Cast<IncDecStmt>(n).x, fn); return;
    case NodeKind::kAssignStmt: All(Cast<AssignStmt>(n).lhs, fn); All(Cast<AssignStmt>(n).rhs, fn); return;
    case NodeKind::kGoStmt: One(Cast<GoStmt>(n).call, fn); return;
    case NodeKind::kDeferStmt: One(Cast<DeferStmt>(n).call, fn); return;
    case NodeKind::kReturnStmt: All(Cast<ReturnStmt>(n).results, fn); return;
    case NodeKind::kBranchStmt: One(Cast<BranchStmt>(n).label, fn); return;
    case NodeKind::kBlockStmt: All(Cast<BlockStmt>(n).list, fn); return;
    case NodeKind::kIfStmt: {
      const auto& x = Cast<IfStmt>(n);
      One(x.init, fn); One(x.cond, fn); One(x.body, fn); One(x.else_, fn);
      return;
    }
    case NodeKind::kCaseClause: All(Cast<CaseClause>(n).list, fn); All(Cast<CaseClause>(n).body, fn); return;
    case NodeKind::kSwitchStmt: {
      const auto& x = Cast<SwitchStmt>(n);
      One(x.init, fn); One(x.tag, fn); One(x.body, fn);
      return;
    }
    case NodeKind::kTypeSwitchStmt: {
      const auto& x = Cast<TypeSwitchStmt>(n);
      One(x.init, fn); One(x.assign, fn); One(x.body, fn);
      return;
    }
    case NodeKind::kCommClause: One(Cast<CommClause>(n).comm, fn); All(Cast<CommClause>(n).body, fn); return;
    case NodeKind::kSelectStmt: One(Cast<SelectStmt>(n).body, fn); return;
    case NodeKind::kForStmt: {
      const auto& x = Cast<ForStmt>(n);
      One(x.init, fn); One(x.cond, fn); One(x.post, fn); One(x.body, fn);
      return;
    }
    case NodeKind::kRangeStmt: {
      const auto& x = Cast<RangeStmt>(n);
      One(x.key, fn); One(x.value, fn); One(x.x, fn); One(x.body, fn);
      return;
    }
    case NodeKind::kImportEntry: One(Cast<ImportEntry>(n).name, fn); One(Cast<ImportEntry>(n).path, fn); return;
    case NodeKind::kValueEntry: {
      const auto& x = Cast<ValueEntry>(n);
      All(x.names, fn); One(x.type, fn); All(x.values, fn);
      return;
    }
    case NodeKind::kTypeEntry: {
      const auto& x = Cast<TypeEntry>(n);
      One(x.name, fn); One(x.type_params, fn); One(x.type, fn);
      return;
    }
    case NodeKind::kGenDecl: All(Cast<GenDecl>(n).entries, fn); return;
    case NodeKind::kFuncDecl: {
      const auto& x = Cast<FuncDecl>(n);
      One(x.recv, fn); One(x.name, fn); One(x.type, fn); One(x.body, fn);
      return;
    }
    case NodeKind::kFile: One(Cast<File>(n).name, fn); All(Cast<File>(n).decls, fn); return;
  }
}

}  // namespace smelter::gofmt
