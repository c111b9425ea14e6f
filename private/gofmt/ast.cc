/*
 * Backs the syntax tree with block memory and answers position queries on it. Node and list
 * requests reach the allocator here only when the inline fast path finds no room in the current
 * block. Blocks are released together with the file, after its nodes are destroyed.
 */
#include "private/gofmt/ast.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "private/gofmt/ast_walk.h"

namespace smelter::gofmt {

File::~File() {
  // Nodes are built by placement new inside char blocks, so freeing a block runs no destructors.
  // They run here, while the blocks holding the nodes and their list buffers still exist.
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) (*it)->~Node();
}

void* File::Allocate(size_t size, size_t align) {
  // align is a power of two.
  size_t pad = (0 - reinterpret_cast<uintptr_t>(next_)) & (align - 1);
  if (next_ == nullptr || pad + size > left_) {
    constexpr size_t kBlock = 64 * 1024;
    // Adding align covers the worst padding, so the retry always fits; a 70000-byte request
    // aligned to 16 gets a 70016-byte block.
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
  // "a, b int" counts as 2, an unnamed "int" as 1.
  for (const Field* f : list) n += f->names.empty() ? 1 : static_cast<int>(f->names.size());
  return n;
}

Position File::PosFor(int32_t offset) const {
  if (line_starts.empty()) return Position{offset, 1, offset + 1};
  auto it = std::upper_bound(line_starts.begin(), line_starts.end(), offset);
  int line = static_cast<int>(it - line_starts.begin());  // 1-based
  if (line < 1) line = 1;
  return Position{offset, line, offset - line_starts[line - 1] + 1};
}

// The first field present and the last, by the table of fields (ast_walk.h).
Position Node::Pos() const {
  return fields::VisitNode(this, [](const auto& n) { return fields::Start(n); });
}

Position Node::End() const {
  return fields::VisitNode(this, [](const auto& n) { return fields::End(n); });
}

// x must not be null. Pointer and parenthesised types give false.
bool IsTypeLiteral(const Expr* x) {
  switch (x->kind) {
    case NodeKind::kArrayType:
    case NodeKind::kStructType:
    case NodeKind::kFuncType:
    case NodeKind::kInterfaceType:
    case NodeKind::kMapType:
    case NodeKind::kChanType: return true;
    default: return false;
  }
}

}  // namespace smelter::gofmt
