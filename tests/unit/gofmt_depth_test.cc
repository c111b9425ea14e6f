// Trees as deep as their source is long never exhaust the stack: a long
// chain of operators formats (on a thread with a large stack), and one beyond
// the nesting bound is refused with an error instead of crashing.
#include <gtest/gtest.h>

#include <string>

#include "private/util/gofmt.h"

namespace smelter::gofmt {
namespace {

std::string Chain(int terms, const char* op) {
  std::string s = "package p\n\nvar x = 1";
  for (int i = 1; i < terms; ++i) (s += op) += "1";
  return s + "\n";
}

TEST(GofmtDepth, LongOperatorChainsFormatOrFailCleanly) {
  const FormatOptions onScheduler{.runner = util::SchedulerRunner()};
  FormatResult ok = Format(Chain(19000, "+"), onScheduler);
  ASSERT_TRUE(ok.ok) << ok.error;
  EXPECT_EQ(ok.output, Chain(19000, " + "));

  FormatResult refused = Format(Chain(30000, "+"), onScheduler);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("exceeded max nesting depth"), std::string::npos) << refused.error;
}

}  // namespace
}  // namespace smelter::gofmt
