/*
 * Checks how command-line model paths are chosen: matching one name against a pattern, expanding
 * patterns over directories, keeping one path for each service, and filtering by service name. The
 * matcher and filter tests loop over tables, and a failing row leaves the rows after it running.
 * The glob tests share a fixture that builds a small file tree on disk before each test, and they
 * compare whole path lists, so order counts as much as content. Deduplication runs each of its
 * rows as a separate parameterized test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "private/model/cli/smelter/discovery.h"
#include "private/model/cli/smelter/match.h"
#include "private/model/cli/smelter/run_config.h"
#include "private/util/fileutil.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::cli {
namespace {

using Paths = std::vector<std::string>;

// Pattern comes first and name second; both are C strings, so swapped columns would still compile.
// A row cannot hold a NUL byte, as the text would end there.
struct MatchCase {
  const char* pattern;
  const char* name;
  MatchResult want;
};

// Three outcomes are kept apart because a malformed pattern must be reported even when the name
// already differs: "a[" against "b" is bad, not unmatched. In "a*b*c" against "axxbyybzc" the
// stars take "xx" and "yybz"; without the final "c" nothing is left for the last literal.
TEST(CliMatch, Table) {
  const auto Y = MatchResult::kMatch, N = MatchResult::kNoMatch, B = MatchResult::kBadPattern;
  const MatchCase cases[] = {
      {"api-2.json", "api-2.json", Y},
      {"api-2.json", "api-2.jsonx", N},
      {"*", "", Y},
      {"*", "widgets", Y},
      {"*", "a/b", N},  // a star stops at the separator
      {"*/*", "a/b", Y},
      {"a*b*c", "axxbyybzc", Y},
      {"a*b*c", "axxbyybz", N},
      {"*.json", ".json", Y},
      {"*x", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxy", N},
      {"?", "a", Y},
      {"?", "", N},
      {"?", "/", N},
      {"?", "\xC3\xA9", Y},  // one character, two bytes
      {"??", "\xC3\xA9", N},
      {"w?dgets", "widgets", Y},
      {"[a-c]x", "bx", Y},
      {"[a-c]x", "dx", N},
      {"[^a-c]", "d", Y},
      {"[^a-c]", "b", N},
      {"[!a]", "!", Y},  // "!" is no negation here
      {"[!a]", "b", N},
      {"[ab-d]", "c", Y},
      {"[z-a]", "b", N},
      {"[\\]]", "]", Y},
      {"[a\\-c]", "-", Y},
      {"[a\\-c]", "b", N},
      {"[\xC3\xA9]", "\xC3\xA9", Y},
      {"\\*", "*", Y},
      {"\\*", "a", N},
      {"x]", "x]", Y},
      {"[]a]", "a", B},
      {"[]", "a", B},
      {"[^]", "a", B},
      {"[a-]", "a", B},
      {"[-a]", "a", B},
      {"[a-c-e]", "d", B},
      {"[a", "a", B},
      {"a[", "b", B},  // malformed even where the name already differs
      {"\\", "a", B},
      {"a\\", "a", B},
      {"[\\", "a", B},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.want) << c.pattern << " vs " << c.name;
  }
}

// A byte that starts no valid UTF-8 sequence counts as one character, of
// any form (truncated, overlong, a surrogate, past U+10FFFF, a lead byte no
// sequence has), and stands for U+FFFD in a class, in the name as in the
// pattern.
TEST(CliMatch, InvalidUTF8IsOneCharacterPerByte) {
  const auto Y = MatchResult::kMatch, N = MatchResult::kNoMatch;
  // In "\xe2\x28\xa1" the second byte is "(", which cannot continue the sequence, so the name
  // counts as three characters and "?(?" fits. When adding rows, mind that a \x escape swallows
  // every hex digit after it: "\xfex" works only because "x" is none.
  const MatchCase cases[] = {
      {"?", "\xff", Y},
      {"??", "\xff\xfe", Y},
      {"?", "\xff\xfe", N},
      {"?", "\xc3", Y},
      {"??", "\xe2\x82", Y},
      {"?", "\xe2\x82", N},
      {"??", "\xc0\x80", Y},
      {"???", "\xe0\x9f\xbf", Y},
      {"???", "\xed\xa0\x80", Y},
      {"?", "\xed\xa0\x80", N},
      {"????", "\xf0\x8f\xbf\xbf", Y},
      {"????", "\xf4\x90\x80\x80", Y},
      {"????", "\xf5\x80\x80\x80", Y},
      {"???", "\xf8\x80\x80", Y},
      {"?", "\xf8\x80\x80", N},
      {"???", "\xff\xbf\xbf", Y},
      {"?x", "\xe2\x28\xa1", N},
      {"?(?", "\xe2\x28\xa1", Y},
      {"a?b", "a\u20acb", Y},  // the valid form still one character
      {"[\xef\xbf\xbd]", "\xff", Y},
      {"[^\xef\xbf\xbd]", "\xff", N},
      {"[a-z]", "\xff", N},
      {"[\xff]", "\xef\xbf\xbd", Y},
      {"[\xff]", "\xfe", Y},
      {"[\xff]x", "\xfex", Y},
      {"[\xf8\x80\x80]", "\xe8\x80\x80", N},  // three U+FFFD, not U+8000
      {"[\xf8\x80\x80]\x80\x80", "\xf8\x80\x80", Y},
  };
  for (const MatchCase& c : cases) {
    // PrintToString escapes the raw bytes, which keeps the message of a failing row readable.
    EXPECT_EQ(MatchPattern(c.pattern, c.name), c.want)
        << testing::PrintToString(c.pattern) << " vs " << testing::PrintToString(c.name);
  }
}

class CliGlob : public testing::Test {
 protected:
  void SetUp() override {
    // Set before the loop, since Touch builds its paths from it.
    root_ = scratch_.Str();
    // Several entries are decoys: docs-2.json sits beside a model, notadir is a plain file at the
    // level of the service directories, and "a*b" has a star in its real name, with "axb" as the
    // neighbour an escaped star must not match.
    for (const char* f : {"models/apis/widgets/2014-01-01/api-2.json", "models/apis/widgets/2015-06-30/api-2.json",
                          "models/apis/gadgets/2014-03-01/api-2.json", "models/apis/gadgets/2014-03-01/docs-2.json",
                          "models/apis/.hidden/1/api-2.json", "models/apis/notadir", "lit/a*b", "lit/axb"}) {
      Touch(f);
    }
  }

  // The assertion ends only this call, but a fatal failure during SetUp keeps the test body from
  // running. The temporary stream is closed at the end of its statement, so the file is complete
  // before any glob looks for it.
  void Touch(const std::string& rel) {
    std::string path = root_ + "/" + rel;
    ASSERT_TRUE(util::MakeDirs(util::DirName(path)));
    std::ofstream(path) << "{}";
  }
  // Used for patterns as well as paths, so the root itself must hold no pattern characters.
  std::string P(const std::string& rel) const { return root_ + "/" + rel; }
  // Keeps the order given; list the paths in the order the result should have.
  Paths Ps(std::initializer_list<const char*> rels) const {
    Paths out;
    for (const char* r : rels) out.push_back(P(r));
    return out;
  }

  ScratchDir scratch_;
  std::string root_;
};

// Unlike in a shell, a star also takes a leading dot, and ".hidden" sorts first because "."
// precedes the letters.
TEST_F(CliGlob, MatchesElementByElementInSortedOrder) {
  EXPECT_EQ(Glob(P("models/apis/*/*/api-2.json")),
            Ps({"models/apis/.hidden/1/api-2.json", "models/apis/gadgets/2014-03-01/api-2.json",
                "models/apis/widgets/2014-01-01/api-2.json", "models/apis/widgets/2015-06-30/api-2.json"}));
  // For "2015-06-30" the "?" takes "6" and the class takes "3"; the 2014 directory already fails
  // at its year.
  EXPECT_EQ(Glob(P("models/apis/w*/2015-0?-[0-9]0/*.json")), Ps({"models/apis/widgets/2015-06-30/api-2.json"}));
  EXPECT_EQ(Glob(P("models/apis/gadgets/*/*")),
            Ps({"models/apis/gadgets/2014-03-01/api-2.json", "models/apis/gadgets/2014-03-01/docs-2.json"}));
  EXPECT_EQ(Glob(P("lit/a\\*b")), Ps({"lit/a*b"}));
  EXPECT_EQ(Glob(P("lit/a*b")), Ps({"lit/a*b", "lit/axb"}));
  // A star never spans directories.
  EXPECT_EQ(Glob(P("models/*/api-2.json")), Paths{});
}

TEST_F(CliGlob, NoMatchOrMalformedGivesNothing) {
  EXPECT_EQ(Glob(P("models/apis/*/*/waiters-2.json")), Paths{});
  EXPECT_EQ(Glob(P("nowhere/*/api-2.json")), Paths{});
  EXPECT_EQ(Glob(P("models/apis/notadir/*")), Paths{});  // a file is no directory
  EXPECT_EQ(Glob(P("models/apis/[/*/api-2.json")), Paths{});
  // The directories before the last element all match, yet the unclosed class there still empties
  // the result.
  EXPECT_EQ(Glob(P("models/apis/*/*/api-2.json[")), Paths{});
}

TEST_F(CliGlob, OnlyArgumentsWithAStarAreExpanded) {
  const std::string literal = P("models/apis/w?dgets/2015-06-30/api-2.json");
  const std::string missing = P("models/apis/none/1/api-2.json");
  // The five arguments give 2, 1, 0, 1 and 1 paths. The "?" pattern stays as typed although it
  // would match as a glob, the malformed one with a star vanishes, and the missing file passes
  // through. Results follow argument order, so gadgets stays last.
  EXPECT_EQ(ExpandArgs({P("models/apis/w*/*/api-2.json"), literal, P("models/apis/[x*"), missing,
                        P("models/apis/g*/*/api-2.json")}),
            (Paths{P("models/apis/widgets/2014-01-01/api-2.json"), P("models/apis/widgets/2015-06-30/api-2.json"),
                   literal, missing, P("models/apis/gadgets/2014-03-01/api-2.json")}));
}

// The key is the third path element from the end, whatever the root before it.
TEST(CliDiscovery, ServiceKey) {
  EXPECT_EQ(ServiceKey("models/apis/widgets/2015-01-01/api-2.json"), "widgets");
  EXPECT_EQ(ServiceKey("widgets/2015-01-01/api-2.json"), "widgets");
  EXPECT_EQ(ServiceKey("/widgets/1/api-2.json"), "widgets");
  EXPECT_EQ(ServiceKey("1/api-2.json"), "1/api-2.json");  // too short: the path is its own key
  EXPECT_EQ(ServiceKey("api-2.json"), "api-2.json");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct DedupCase {
  const char* name;
  Paths in;
  Paths want;  // sorted, blanked entries as ""
};

class Deduplication : public testing::TestWithParam<DedupCase> {};

TEST_P(Deduplication, KeepsTheLastPathOfEachService) {
  // Copied because the call changes its argument in place, while GetParam gives a const reference.
  Paths paths = GetParam().in;
  SortAndDeduplicate(paths);
  EXPECT_EQ(paths, GetParam().want);
}

const char* const kOld = "models/apis/widgets/2014-01-01/api-2.json";
const char* const kNew = "models/apis/widgets/2015-06-30/api-2.json";
const char* const kGadgets = "models/apis/gadgets/2014-03-01/api-2.json";

// The last path in text order wins, not the latest date: "a/widgets/2099-01-01" loses to the 2014
// model because "a" sorts before "models". A losing entry turns into "" at its sorted position, so
// the list keeps its length.
INSTANTIATE_TEST_SUITE_P(
    Cli, Deduplication,
    testing::Values(
        DedupCase{"NewestWins", {kOld, kNew}, {"", kNew}}, DedupCase{"EitherOrder", {kNew, kOld}, {"", kNew}},
        DedupCase{"SamePathTwice", {kNew, kGadgets, kNew}, {kGadgets, "", kNew}},
        DedupCase{"OtherRootSameKey",
                  {"other/widgets/2016-01-01/api-2.json", kNew},
                  {"", "other/widgets/2016-01-01/api-2.json"}},
        DedupCase{"OtherRootSameKeyLoses", {"a/widgets/2099-01-01/api-2.json", kOld}, {"", kOld}},
        DedupCase{"ShortPathsAreTheirOwnKeys",
                  {"api-2.json", "x/api-2.json", "api-2.json"},
                  {"", "api-2.json", "x/api-2.json"}},
        // A short path keys only itself: it never takes out a service.
        DedupCase{"ShortPathNotConfusedWithAKey", {"widgets", kNew, "a/widgets"}, {"a/widgets", kNew, "widgets"}}),
    [](const testing::TestParamInfo<DedupCase>& info) { return info.param.name; });

// The name is found anywhere in the text, even inside a longer word, and the result is that name
// rather than the argument.
TEST(CliDiscovery, UnsupportedServiceGuard) {
  EXPECT_EQ(UnsupportedService("cargomir"), "cargomir");
  EXPECT_EQ(UnsupportedService("xcargomirx"), "cargomir");
  EXPECT_EQ(UnsupportedService("widgets,cargomir"), "cargomir");
  EXPECT_EQ(UnsupportedService(""), std::nullopt);
  EXPECT_EQ(UnsupportedService("Cargomir,widgets"), std::nullopt);  // case-sensitive
}

// An empty list selects every package, whereas "widgets," splits into "widgets" and "", which
// selects only those two names.
TEST(CliDiscovery, ServiceFilter) {
  struct {
    const char* services;
    const char* pkg;
    bool want;
  } cases[] = {
      {"", "widgets", true},
      {"widgets,gadgets", "widgets", true},
      {"widgets,gadgets", "gadgets", true},
      {"widgets, gadgets", "gadgets", false},  // not trimmed
      {"widgets, gadgets", " gadgets", true},
      {"widgets,gadgets", "widget", false},  // exact names only
      {"widgetsx", "widgets", false},
      {"widgets,", "", true},  // an empty element selects the empty name
      {"widgets", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunConfig(Options(), c.services).Selects(c.pkg), c.want) << c.services << " / " << c.pkg;
  }
}

}  // namespace
}  // namespace smelter::cli
