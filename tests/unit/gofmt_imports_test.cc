// Import sorting as a pass of its own: what it hands the printer, and that it
// leaves the parsed file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "private/gofmt/imports.h"
#include "private/gofmt/parser.h"

namespace smelter::gofmt {
namespace {

std::vector<std::string> Paths(const GenDecl* d) {
  std::vector<std::string> out;
  for (const Entry* e : d->entries) out.emplace_back(static_cast<const ImportEntry*>(e)->path->value);
  return out;
}

TEST(GofmtImports, SortsRunsIntoCopiesAndLeavesTheFile) {
  const std::string src =
      "package p\n\nimport (\n\t\"strings\"\n\t\"fmt\" // f\n\t\"fmt\"\n\t\"fmt\"\n\n\t\"b\"\n\t\"a\"\n)\n";
  ParseResult parsed = ParseFile(src);
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  const auto* decl = As<GenDecl>(parsed.file->decls.front());
  ASSERT_NE(decl, nullptr);
  const std::vector<std::string> before = Paths(decl);

  SortedImports r = SortImports(*parsed.file);
  ASSERT_EQ(r.decls.count(decl), 1u);
  // Exact duplicates without a comment go; the one with a comment stays.
  EXPECT_EQ(Paths(r.decls.at(decl)), (std::vector<std::string>{"\"fmt\"", "\"strings\"", "\"a\"", "\"b\""}));
  EXPECT_EQ(Paths(decl), before);  // the parsed file is untouched
  // The lines of the two dropped entries are joined: the closing parenthesis
  // moves up two lines, the first entry stays.
  ASSERT_EQ(r.merged_lines.size(), 2u);
  EXPECT_EQ(LineAfterMerges(r.merged_lines, decl->rparen.line), decl->rparen.line - 2);
  EXPECT_EQ(LineAfterMerges(r.merged_lines, decl->entries[0]->Pos().line), decl->entries[0]->Pos().line);
  // The line comment moved with its import, to a copy at the new place.
  ASSERT_EQ(r.comments.size(), 1u);
  EXPECT_NE(r.comments[0], parsed.file->comments[0]);
  EXPECT_EQ(r.comments[0]->list.front()->text, "// f");

  // Nothing to sort: no replacement, no merged line, the file's own comments.
  ParseResult sorted = ParseFile("package p\n\nimport (\n\t\"a\" // a\n\t\"b\"\n)\n");
  ASSERT_TRUE(sorted.Ok()) << sorted.error;
  SortedImports none = SortImports(*sorted.file);
  EXPECT_TRUE(none.decls.empty());
  EXPECT_TRUE(none.merged_lines.empty());
  EXPECT_EQ(none.comments,
            std::vector<const CommentGroup*>(sorted.file->comments.begin(), sorted.file->comments.end()));
}

}  // namespace
}  // namespace smelter::gofmt
