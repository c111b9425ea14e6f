// The lists of a tree: made while parsing, they live in the file's blocks;
// made or grown afterwards, on the heap, and freed like any vector.
#include <gtest/gtest.h>

#include <string>

#include "private/gofmt/ast.h"
#include "private/gofmt/parser.h"

namespace smelter::gofmt {
namespace {

bool InFileBlocks(const void* buffer) {
  return static_cast<const char*>(buffer)[-static_cast<long>(ListAllocator<Expr*>::kHeader)] == 1;
}

TEST(GofmtLists, ParsedListsLiveInTheFileAndLaterOnesOnTheHeap) {
  ParseResult parsed = ParseFile("package p\n\nvar a, b, c = 1, 2, 3\n\nfunc f(x, y int) { g(x, y, 3) }\n");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  const File& file = *parsed.file;
  ASSERT_EQ(file.decls.size(), 2u);
  const auto* gen = static_cast<const GenDecl*>(file.decls[0]);
  ASSERT_EQ(gen->entries.size(), 1u);
  const auto* entry = static_cast<const ValueEntry*>(gen->entries[0]);
  EXPECT_EQ(entry->names.size(), 3u);
  EXPECT_TRUE(InFileBlocks(entry->names.data()));
  EXPECT_TRUE(InFileBlocks(entry->values.data()));

  // Made outside a parse: on the heap (a leak or a bad free shows under the
  // sanitizers), also when grown from a list of the file.
  NodeList<Expr*> copy = entry->values;
  EXPECT_FALSE(InFileBlocks(copy.data()));
  auto* mutableEntry = const_cast<ValueEntry*>(entry);
  for (int i = 0; i < 100; ++i) mutableEntry->values.push_back(nullptr);
  EXPECT_FALSE(InFileBlocks(mutableEntry->values.data()));
  NodeList<Expr*> moved = std::move(copy);
  EXPECT_EQ(moved.size(), 3u);
}

}  // namespace
}  // namespace smelter::gofmt
