// The printer's comment queue on its own: the groups come in order, each
// says whether it spans or ends a line, and a look-ahead is taken back.
#include <gtest/gtest.h>

#include <vector>

#include "private/gofmt/parser.h"
#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {
namespace {

TEST(GofmtCommentQueue, GivesGroupsInOrderAndTakesLookAheadBack) {
  ParseResult parsed = ParseFile(
      "package p\n\nvar a = 1 /* one */\n\n/* two\n */\nvar b = 2\n\nvar c = 3 // three\n\n"
      "var d = /* four */ /* five */ 4\n");
  ASSERT_TRUE(parsed.Ok()) << parsed.error;
  const File& f = *parsed.file;
  ASSERT_EQ(f.comments.size(), 4u);  // the two on one line make one group
  CommentQueue q;
  q.Assign({f.comments.begin(), f.comments.end()});
  EXPECT_EQ(q.Group(), nullptr);
  EXPECT_EQ(q.Offset(), kInfinity);

  auto same = [](Position p) { return SrcPos{p.offset, p.line, p.column}; };
  struct Want {
    const char* first;
    bool newline;
  };
  const Want want[] = {{"/* one */", false}, {"/* two\n */", true}, {"// three", true}, {"/* four */", false}};
  q.Next(same);
  CommentQueue::Cursor second;
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(q.Group(), nullptr);
    EXPECT_EQ(q.Group(), f.comments[i]);
    EXPECT_EQ(q.Group()->list.front()->text, want[i].first);
    EXPECT_EQ(q.Offset(), f.comments[i]->list.front()->slash.offset);
    EXPECT_EQ(q.Newline(), want[i].newline);
    if (i == 1) second = q.Save();
    q.Next(same);
  }
  EXPECT_EQ(q.Group(), nullptr);
  EXPECT_EQ(q.Offset(), kInfinity);
  q.Restore(second);
  EXPECT_EQ(q.Group(), f.comments[1]);
  q.Next(same);
  EXPECT_EQ(q.Group(), f.comments[2]);

  // Offsets are the printed ones the caller maps to.
  q.Assign({f.comments.begin(), f.comments.end()});
  q.Next([](Position p) { return SrcPos{p.offset - 3, p.line, p.column}; });
  EXPECT_EQ(q.Offset(), f.comments[0]->list.front()->slash.offset - 3);

  // A made comment lives as long as the queue, its text too.
  const Comment* made = q.Make(Position{5, 1, 6}, Position{9, 1, 10}, std::string("// made"));
  EXPECT_EQ(made->text, "// made");
  EXPECT_EQ(made->slash.offset, 5);
  EXPECT_EQ(made->end_.offset, 9);
}

}  // namespace
}  // namespace smelter::gofmt::printer_detail
