// The printer's queue of pending white space keeps every entry, however many
// pile up before the next item is written.
#include <gtest/gtest.h>

#include <vector>

#include "private/gofmt/printer_impl.h"

namespace smelter::gofmt::printer_detail {
namespace {

Ws Nth(size_t i) {
  constexpr Ws kKinds[] = {Ws::kBlank, Ws::kVtab, Ws::kNewline, Ws::kFormfeed, Ws::kIndent, Ws::kUnindent};
  return kKinds[i % std::size(kKinds)];
}

TEST(GofmtWsBuffer, KeepsEveryEntryInOrderPastAnySize) {
  for (size_t count : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{1000}}) {
    SCOPED_TRACE(count);
    WsBuffer ws;
    for (size_t i = 0; i < count; ++i) ws.PushBack(Nth(i));
    ASSERT_EQ(ws.size(), count);
    std::vector<Ws> got(ws.begin(), ws.end());
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(got[i], Nth(i)) << i;

    // Consuming a prefix keeps the rest, and the queue takes more afterwards.
    const size_t eaten = count / 3;
    ws.Consume(eaten);
    ASSERT_EQ(ws.size(), count - eaten);
    for (size_t i = 0; i < ws.size(); ++i) ASSERT_EQ(ws[i], Nth(i + eaten)) << i;
    ws.PushBack(Ws::kBlank);
    ASSERT_EQ(ws.size(), count - eaten + 1);
    EXPECT_EQ(ws[ws.size() - 1], Ws::kBlank);
    ws.Consume(ws.size());
    EXPECT_TRUE(ws.empty());
  }
}

TEST(GofmtWsBuffer, CopiesAndMovesHoldTheirOwnEntries) {
  WsBuffer a;
  for (size_t i = 0; i < 200; ++i) a.PushBack(Nth(i));
  WsBuffer b = a;
  a.Consume(200);
  ASSERT_EQ(b.size(), 200u);
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(b[i], Nth(i)) << i;
  WsBuffer c = std::move(b);
  ASSERT_EQ(c.size(), 200u);
  for (size_t i = 0; i < 200; ++i) ASSERT_EQ(c[i], Nth(i)) << i;
  WsBuffer small;
  small.PushBack(Ws::kNewline);
  c = small;
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], Ws::kNewline);
}

}  // namespace
}  // namespace smelter::gofmt::printer_detail
