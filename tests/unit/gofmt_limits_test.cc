// A source, or its output, past the size that positions hold fails cleanly
// with "source too large". The limit is lowered for the test: a source of
// the real size would take gigabytes.
#include <gtest/gtest.h>

#include <string>

#include "private/gofmt/gofmt.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"

namespace smelter::gofmt {
namespace {

constexpr std::string_view kTooLarge = kSourceTooLarge;

std::string Sum(int terms, const char* op) {
  // Names rather than literals: the printer's text, whose size is checked
  // as it grows, then has as many bytes as the output.
  std::string s = "package p\nvar x=a";
  for (int i = 1; i < terms; ++i) (s += op) += "a";
  return s + "\n";
}

TEST(GofmtLimits, SourceOrOutputPastTheLimitIsRefused) {
  const std::string compact = Sum(200, "+");  // grows when laid out
  const std::string laid_out = Sum(200, " + ");
  const std::string formatted = "package p\n\nvar x = " + laid_out.substr(laid_out.find('=') + 1);
  ASSERT_EQ(Format(compact).output, formatted);
  const std::string broken = compact.substr(0, compact.size() - 3);  // a syntax error once parsed

  struct Case {
    const char* name;
    const std::string& source;
    size_t max_bytes;
    bool ok;
  };
  const Case cases[] = {
      {"output exactly at the limit", compact, formatted.size(), true},
      {"output one byte past it", compact, formatted.size() - 1, false},
      {"output past it, source within", compact, compact.size(), false},
      {"source one byte past it, refused before it is parsed", broken, broken.size() - 1, false},
      {"fragment whose wrapped output passes it", laid_out.substr(10), laid_out.size() - 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FormatOptions o;
    o.max_bytes = c.max_bytes;
    FormatResult r = Format(c.source, o);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.error, c.ok ? "" : kTooLarge);
  }
}

TEST(GofmtLimits, PiecesKeepToTheLimit) {
  std::string source = "package p\n";
  for (int i = 0; i < 400; ++i) source += "\nvar x" + std::to_string(i) + "=1+1\n";
  FormatOptions o;
  o.piece_bytes = 512;
  o.runner.jobs = 4;
  FormatResult whole = Format(source, o);
  ASSERT_TRUE(whole.ok) << whole.error;
  o.max_bytes = whole.output.size() - 1;  // every piece is within it, not their sum
  FormatResult r = Format(source, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kTooLarge);
}

TEST(GofmtLimits, TheGeneratorsFailureDoesNotShowASourceTooLarge) {
  const std::string source = Sum(50, "+");
  FormatOptions o;
  o.max_bytes = source.size() - 1;
  try {
    util::GoFmt(source, o);
    FAIL() << "formatted";
  } catch (const util::Failure& f) {
    EXPECT_EQ(std::string_view(f.what()), kTooLarge);
  }
}

}  // namespace
}  // namespace smelter::gofmt
