#include "private/gofmt/ast.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace smelter::gofmt {

namespace {

template <typename T>
const T& Cast(const Node* n) {
  return *static_cast<const T*>(n);
}

Pos After(Pos p) { return p.Advance(1); }

}  // namespace

File::~File() {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) (*it)->~Node();
}

void* File::Allocate(size_t size, size_t align) {
  // align is a power of two.
  size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
  if (next_ == nullptr || pad + size > left_) {
    constexpr size_t kBlock = 64 * 1024;
    size_t n = size + align > kBlock ? size + align : kBlock;
    blocks_.push_back(std::unique_ptr<char[]>(new char[n]));
    next_ = blocks_.back().get();
    left_ = n;
    pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
  }
  char* p = next_ + pad;
  next_ = p + size;
  left_ -= pad + size;
  return p;
}

std::string_view File::KeepSource(std::string_view src) {
  if (src.empty()) return {};
  char* copy = static_cast<char*>(Allocate(src.size(), 1));
  std::memcpy(copy, src.data(), src.size());
  return {copy, src.size()};
}

int FieldList::NumFields() const {
  int n = 0;
  for (const Field* f : list) n += f->names.empty() ? 1 : static_cast<int>(f->names.size());
  return n;
}

Pos File::PosFor(int32_t offset) const {
  if (line_starts.empty()) return Pos{offset, 1, offset + 1};
  auto it = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
  int line = static_cast<int>(it - line_starts.begin());  // 1-based
  if (line < 1) line = 1;
  return Pos{offset, line, offset - line_starts[line - 1] + 1};
}

Pos Node::pos() const {
  switch (kind) {
    case NodeKind::kComment: return Cast<Comment>(this).slash;
    case NodeKind::kCommentGroup: return Cast<CommentGroup>(this).list.front()->slash;
    case NodeKind::kField: {
      const auto& f = Cast<Field>(this);
      if (!f.names.empty()) return f.names.front()->pos();
      return f.type != nullptr ? f.type->pos() : Pos{};
    }
    case NodeKind::kFieldList: {
      const auto& f = Cast<FieldList>(this);
      if (f.opening.IsValid()) return f.opening;
      return f.list.empty() ? Pos{} : f.list.front()->pos();
    }
    case NodeKind::kIdent: return Cast<Ident>(this).name_pos;
    case NodeKind::kEllipsis: return Cast<Ellipsis>(this).ellipsis;
    case NodeKind::kBasicLit: return Cast<BasicLit>(this).value_pos;
    case NodeKind::kFuncLit: return Cast<FuncLit>(this).type->pos();
    case NodeKind::kCompositeLit: {
      const auto& c = Cast<CompositeLit>(this);
      return c.type != nullptr ? c.type->pos() : c.lbrace;
    }
    case NodeKind::kParenExpr: return Cast<ParenExpr>(this).lparen;
    case NodeKind::kSelectorExpr: return Cast<SelectorExpr>(this).x->pos();
    case NodeKind::kIndexExpr: return Cast<IndexExpr>(this).x->pos();
    case NodeKind::kIndexListExpr: return Cast<IndexListExpr>(this).x->pos();
    case NodeKind::kSliceExpr: return Cast<SliceExpr>(this).x->pos();
    case NodeKind::kTypeAssertExpr: return Cast<TypeAssertExpr>(this).x->pos();
    case NodeKind::kCallExpr: return Cast<CallExpr>(this).fun->pos();
    case NodeKind::kStarExpr: return Cast<StarExpr>(this).star;
    case NodeKind::kUnaryExpr: return Cast<UnaryExpr>(this).op_pos;
    case NodeKind::kBinaryExpr: return Cast<BinaryExpr>(this).x->pos();
    case NodeKind::kKeyValueExpr: return Cast<KeyValueExpr>(this).key->pos();
    case NodeKind::kArrayType: return Cast<ArrayType>(this).lbrack;
    case NodeKind::kStructType: return Cast<StructType>(this).struct_pos;
    case NodeKind::kFuncType: {
      const auto& f = Cast<FuncType>(this);
      if (f.func_pos.IsValid()) return f.func_pos;
      if (f.type_params != nullptr) return f.type_params->pos();
      return f.params->pos();
    }
    case NodeKind::kInterfaceType: return Cast<InterfaceType>(this).interface_pos;
    case NodeKind::kMapType: return Cast<MapType>(this).map_pos;
    case NodeKind::kChanType: return Cast<ChanType>(this).begin;
    case NodeKind::kDeclStmt: return Cast<DeclStmt>(this).decl->pos();
    case NodeKind::kEmptyStmt: return Cast<EmptyStmt>(this).semicolon;
    case NodeKind::kLabeledStmt: return Cast<LabeledStmt>(this).label->pos();
    case NodeKind::kExprStmt: return Cast<ExprStmt>(this).x->pos();
    case NodeKind::kSendStmt: return Cast<SendStmt>(this).chan->pos();
    case NodeKind::kIncDecStmt: return Cast<IncDecStmt>(this).x->pos();
    case NodeKind::kAssignStmt: return Cast<AssignStmt>(this).lhs.front()->pos();
    case NodeKind::kGoStmt: return Cast<GoStmt>(this).go_pos;
    case NodeKind::kDeferStmt: return Cast<DeferStmt>(this).defer_pos;
    case NodeKind::kReturnStmt: return Cast<ReturnStmt>(this).return_pos;
    case NodeKind::kBranchStmt: return Cast<BranchStmt>(this).tok_pos;
    case NodeKind::kBlockStmt: return Cast<BlockStmt>(this).lbrace;
    case NodeKind::kIfStmt: return Cast<IfStmt>(this).if_pos;
    case NodeKind::kCaseClause: return Cast<CaseClause>(this).case_pos;
    case NodeKind::kSwitchStmt: return Cast<SwitchStmt>(this).switch_pos;
    case NodeKind::kTypeSwitchStmt: return Cast<TypeSwitchStmt>(this).switch_pos;
    case NodeKind::kCommClause: return Cast<CommClause>(this).case_pos;
    case NodeKind::kSelectStmt: return Cast<SelectStmt>(this).select_pos;
    case NodeKind::kForStmt: return Cast<ForStmt>(this).for_pos;
    case NodeKind::kRangeStmt: return Cast<RangeStmt>(this).for_pos;
    case NodeKind::kImportEntry: {
      const auto& s = Cast<ImportEntry>(this);
      return s.name != nullptr ? s.name->pos() : s.path->pos();
    }
    case NodeKind::kValueEntry: return Cast<ValueEntry>(this).names.front()->pos();
    case NodeKind::kTypeEntry: return Cast<TypeEntry>(this).name->pos();
    case NodeKind::kGenDecl: return Cast<GenDecl>(this).tok_pos;
    case NodeKind::kFuncDecl: return Cast<FuncDecl>(this).func_pos;
    case NodeKind::kFile: {
      const auto& f = Cast<File>(this);
      if (f.package_pos.IsValid()) return f.package_pos;
      return f.decls.empty() ? f.start : f.decls.front()->pos();
    }
  }
  return Pos{};
}

namespace {

Pos EndOfStmts(const NodeList<Stmt*>& body, Pos colon) {
  return body.empty() ? After(colon) : body.back()->end();
}

}  // namespace

Pos Node::end() const {
  switch (kind) {
    case NodeKind::kComment: return Cast<Comment>(this).end_;
    case NodeKind::kCommentGroup: return Cast<CommentGroup>(this).list.back()->end_;
    case NodeKind::kField: {
      const auto& f = Cast<Field>(this);
      if (f.tag != nullptr) return f.tag->end();
      if (f.type != nullptr) return f.type->end();
      return f.names.empty() ? Pos{} : f.names.back()->end();
    }
    case NodeKind::kFieldList: {
      const auto& f = Cast<FieldList>(this);
      if (f.closing.IsValid()) return After(f.closing);
      return f.list.empty() ? Pos{} : f.list.back()->end();
    }
    case NodeKind::kIdent: {
      const auto& i = Cast<Ident>(this);
      return i.name_pos.Advance(static_cast<int>(i.name.size()));
    }
    case NodeKind::kEllipsis: {
      const auto& e = Cast<Ellipsis>(this);
      return e.elt != nullptr ? e.elt->end() : e.ellipsis.Advance(3);
    }
    case NodeKind::kBasicLit: return Cast<BasicLit>(this).end_;
    case NodeKind::kFuncLit: return Cast<FuncLit>(this).body->end();
    case NodeKind::kCompositeLit: return After(Cast<CompositeLit>(this).rbrace);
    case NodeKind::kParenExpr: return After(Cast<ParenExpr>(this).rparen);
    case NodeKind::kSelectorExpr: return Cast<SelectorExpr>(this).sel->end();
    case NodeKind::kIndexExpr: return After(Cast<IndexExpr>(this).rbrack);
    case NodeKind::kIndexListExpr: return After(Cast<IndexListExpr>(this).rbrack);
    case NodeKind::kSliceExpr: return After(Cast<SliceExpr>(this).rbrack);
    case NodeKind::kTypeAssertExpr: return After(Cast<TypeAssertExpr>(this).rparen);
    case NodeKind::kCallExpr: return After(Cast<CallExpr>(this).rparen);
    case NodeKind::kStarExpr: return Cast<StarExpr>(this).x->end();
    case NodeKind::kUnaryExpr: return Cast<UnaryExpr>(this).x->end();
    case NodeKind::kBinaryExpr: return Cast<BinaryExpr>(this).y->end();
    case NodeKind::kKeyValueExpr: return Cast<KeyValueExpr>(this).value->end();
    case NodeKind::kArrayType: return Cast<ArrayType>(this).elt->end();
    case NodeKind::kStructType: return Cast<StructType>(this).fields->end();
    case NodeKind::kFuncType: {
      const auto& f = Cast<FuncType>(this);
      return f.results != nullptr ? f.results->end() : f.params->end();
    }
    case NodeKind::kInterfaceType: return Cast<InterfaceType>(this).methods->end();
    case NodeKind::kMapType: return Cast<MapType>(this).value->end();
    case NodeKind::kChanType: return Cast<ChanType>(this).value->end();
    case NodeKind::kDeclStmt: return Cast<DeclStmt>(this).decl->end();
    case NodeKind::kEmptyStmt: {
      const auto& e = Cast<EmptyStmt>(this);
      return e.implicit ? e.semicolon : After(e.semicolon);
    }
    case NodeKind::kLabeledStmt: return Cast<LabeledStmt>(this).stmt->end();
    case NodeKind::kExprStmt: return Cast<ExprStmt>(this).x->end();
    case NodeKind::kSendStmt: return Cast<SendStmt>(this).value->end();
    case NodeKind::kIncDecStmt: return Cast<IncDecStmt>(this).tok_pos.Advance(2);
    case NodeKind::kAssignStmt: return Cast<AssignStmt>(this).rhs.back()->end();
    case NodeKind::kGoStmt: return Cast<GoStmt>(this).call->end();
    case NodeKind::kDeferStmt: return Cast<DeferStmt>(this).call->end();
    case NodeKind::kReturnStmt: {
      const auto& r = Cast<ReturnStmt>(this);
      return r.results.empty() ? r.return_pos.Advance(6) : r.results.back()->end();
    }
    case NodeKind::kBranchStmt: {
      const auto& b = Cast<BranchStmt>(this);
      if (b.label != nullptr) return b.label->end();
      return b.tok_pos.Advance(static_cast<int>(TokenString(b.tok).size()));
    }
    case NodeKind::kBlockStmt: {
      const auto& b = Cast<BlockStmt>(this);
      if (b.rbrace.IsValid()) return After(b.rbrace);
      return b.list.empty() ? After(b.lbrace) : b.list.back()->end();
    }
    case NodeKind::kIfStmt: {
      const auto& s = Cast<IfStmt>(this);
      return s.else_ != nullptr ? s.else_->end() : s.body->end();
    }
    case NodeKind::kCaseClause: {
      const auto& c = Cast<CaseClause>(this);
      return EndOfStmts(c.body, c.colon);
    }
    case NodeKind::kSwitchStmt: return Cast<SwitchStmt>(this).body->end();
    case NodeKind::kTypeSwitchStmt: return Cast<TypeSwitchStmt>(this).body->end();
    case NodeKind::kCommClause: {
      const auto& c = Cast<CommClause>(this);
      return EndOfStmts(c.body, c.colon);
    }
    case NodeKind::kSelectStmt: return Cast<SelectStmt>(this).body->end();
    case NodeKind::kForStmt: return Cast<ForStmt>(this).body->end();
    case NodeKind::kRangeStmt: return Cast<RangeStmt>(this).body->end();
    case NodeKind::kImportEntry: {
      const auto& s = Cast<ImportEntry>(this);
      return s.end_pos.IsValid() ? s.end_pos : s.path->end();
    }
    case NodeKind::kValueEntry: {
      const auto& s = Cast<ValueEntry>(this);
      if (!s.values.empty()) return s.values.back()->end();
      if (s.type != nullptr) return s.type->end();
      return s.names.back()->end();
    }
    case NodeKind::kTypeEntry: return Cast<TypeEntry>(this).type->end();
    case NodeKind::kGenDecl: {
      const auto& d = Cast<GenDecl>(this);
      if (d.rparen.IsValid()) return After(d.rparen);
      return d.entries.empty() ? d.tok_pos : d.entries.front()->end();
    }
    case NodeKind::kFuncDecl: {
      const auto& d = Cast<FuncDecl>(this);
      return d.body != nullptr ? d.body->end() : d.type->end();
    }
    case NodeKind::kFile: {
      const auto& f = Cast<File>(this);
      if (!f.decls.empty()) return f.decls.back()->end();
      return f.name != nullptr ? f.name->end() : f.start;
    }
  }
  return Pos{};
}

bool IsTypeLiteral(const Expr* x) {
  switch (x->kind) {
    case NodeKind::kArrayType:
    case NodeKind::kStructType:
    case NodeKind::kFuncType:
    case NodeKind::kInterfaceType:
    case NodeKind::kMapType:
    case NodeKind::kChanType:
      return true;
    default:
      return false;
  }
}

}  // namespace smelter::gofmt
