// The lists of a tree: made while parsing, they live in the file's blocks;
// made or grown afterwards, on the heap, and freed like any vector.
#include <gtest/gtest.h>

#include <string>

#include "private/util/gofmt/ast.h"
#include "private/util/gofmt/parser.h"

namespace smelter::gofmt {
namespace {

bool InFileBlocks(const void* buffer) {
  return static_cast<const char*>(buffer)[-static_cast<long>(ListAllocator<Expr*>::kHeader)] == 1;
}

TEST(GofmtLists, ParsedListsLiveInTheFileAndLaterOnesOnTheHeap) {
  ParseResult parsed = ParseFile("package p\n\nvar a, b, c = 1, 2, 3\n\nfunc f(x, y int) { g(x, y, 3) }\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const File& file = *parsed.file;
  ASSERT_EQ(file.decls.size(), 2u);
  const auto* gen = static_cast<const GenDecl*>(file.decls[0]);
  ASSERT_EQ(gen->specs.size(), 1u);
  const auto* spec = static_cast<const ValueSpec*>(gen->specs[0]);
  EXPECT_EQ(spec->names.size(), 3u);
  EXPECT_TRUE(InFileBlocks(spec->names.data()));
  EXPECT_TRUE(InFileBlocks(spec->values.data()));

  // Made outside a parse: on the heap (a leak or a bad free shows under the
  // sanitizers), also when grown from a list of the file.
  NodeList<Expr*> copy = spec->values;
  EXPECT_FALSE(InFileBlocks(copy.data()));
  auto* mutableSpec = const_cast<ValueSpec*>(spec);
  for (int i = 0; i < 100; ++i) mutableSpec->values.push_back(nullptr);
  EXPECT_FALSE(InFileBlocks(mutableSpec->values.data()));
  NodeList<Expr*> moved = std::move(copy);
  EXPECT_EQ(moved.size(), 3u);
}

}  // namespace
}  // namespace smelter::gofmt
