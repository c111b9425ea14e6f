/*
 * Feeds argument vectors to ParseOptions and compares the outcome with expected values. The result
 * carries ok, the filled options, the leftover paths and the diagnostics. Three parameterized
 * suites run tables for value options, rejected input and switches, each row being one parse from
 * scratch, so rows share no state and can run in any order. Plain tests then cover options that
 * depend on each other, the two help texts and one switch in more forms.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "private/model/cli/smelter/options.h"

namespace smelter::cli {
namespace {

using Args = std::vector<std::string>;

struct OptionCase {
  // Becomes the last part of the test's name, as in Cli/OptionForms.Parse/Defaults, so it must be
  // unique in its table and hold only letters, digits or underscores.
  const char* name;
  Args args;
  std::string path;
  std::string sessionPath;
  Args paths;
};

// Empty because it only ties the cases to the test body: gtest matches TEST_P and
// INSTANTIATE_TEST_SUITE_P by this class name, which is why each table has its own.
class OptionForms : public testing::TestWithParam<OptionCase> {};

TEST_P(OptionForms, Parse) {
  const OptionCase& c = GetParam();
  ParsedArgs r = ParseOptions(c.args);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // Both options are compared in each row, so a row that sets one also shows that the other kept
  // its default.
  EXPECT_EQ(r.options.Path, c.path);
  EXPECT_EQ(r.options.SessionPath, c.sessionPath);
  EXPECT_EQ(r.paths, c.paths);
}

// Only the first "=" splits name from value, so -path=a=b gives "a=b". A separate value is taken
// whatever it looks like: in {"-path", "-x", "a"} the path is "-x". Parsing stops at the first
// argument that is not an option, which leaves a later -path among the paths. "--" also stops it
// but is dropped, while "-" is kept as a path.
INSTANTIATE_TEST_SUITE_P(
    Cli, OptionForms,
    testing::Values(
        OptionCase{"Defaults", {"a.json"}, "service", "qor/session", {"a.json"}},
        OptionCase{"NoArguments", {}, "service", "qor/session", {}},
        OptionCase{"SeparateValue", {"-path", "x", "a"}, "x", "qor/session", {"a"}},
        OptionCase{"JoinedValue", {"-path=x", "a"}, "x", "qor/session", {"a"}},
        OptionCase{"TwoDashes", {"--path", "x", "--sessionPath=s", "a"}, "x", "s", {"a"}},
        OptionCase{"EmptyJoinedValue", {"-path=", "a"}, "", "qor/session", {"a"}},
        OptionCase{"ValueWithEquals", {"-path=a=b"}, "a=b", "qor/session", {}},
        OptionCase{"ValueThatLooksLikeAnOption", {"-path", "-x", "a"}, "-x", "qor/session", {"a"}},
        OptionCase{"LastOneWins", {"-path", "x", "-path", "y"}, "y", "qor/session", {}},
        OptionCase{"OptionsEndAtFirstPath", {"a", "-path", "x"}, "service", "qor/session", {"a", "-path", "x"}},
        OptionCase{"DoubleDashEndsOptions", {"--", "-path", "x"}, "service", "qor/session", {"-path", "x"}},
        OptionCase{"SingleDashIsAPath", {"-", "-path", "x"}, "service", "qor/session", {"-", "-path", "x"}}),
    [](const testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

struct BadCase {
  const char* name;
  Args args;
  std::string complaint;  // the line before the summary; empty for help
};

class BadOptions : public testing::TestWithParam<BadCase> {};

TEST_P(BadOptions, SummaryOnStandardError) {
  const BadCase& c = GetParam();
  ParsedArgs r = ParseOptions(c.args);
  ASSERT_FALSE(r.ok);
  // The comparison is exact, so a complaint must be followed by one newline and the full help, and
  // a help request must print nothing before it.
  std::string expected = c.complaint.empty() ? HelpText() : c.complaint + "\n" + HelpText();
  EXPECT_EQ(r.diagnostics, expected);
}

// A complaint about a known or unknown name shows it with one dash and without its value, so
// --jobs=3 is reported as -jobs. A syntax complaint quotes the argument as typed, as with ---path.
// Asking for help also counts as not ok.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadOptions,
    testing::Values(
        BadCase{"Unknown", {"-x", "a"}, "flag provided but not defined: -x"},
        BadCase{"UnknownWithValue", {"--jobs=3"}, "flag provided but not defined: -jobs"},
        BadCase{"NameIsCaseSensitive", {"-Path", "x"}, "flag provided but not defined: -Path"},
        BadCase{"MissingValue", {"-path"}, "flag needs an argument: -path"},
        BadCase{"MissingValueAfterOther", {"-path=x", "--sessionPath"}, "flag needs an argument: -sessionPath"},
        BadCase{"ShortHelp", {"-h"}, ""}, BadCase{"LongHelp", {"-help"}, ""},
        BadCase{"TwoDashHelp", {"--help", "a"}, ""},
        BadCase{"ThreeDashes", {"---path", "x"}, "bad flag syntax: ---path"},
        BadCase{"NoName", {"-=x"}, "bad flag syntax: -=x"},
        BadCase{"SwitchWithWord", {"-check=yes", "a"}, "invalid boolean value \"yes\" for -check: parse error"},
        BadCase{"SwitchWithEmptyValue", {"--prune="}, "invalid boolean value \"\" for -prune: parse error"}),
    [](const testing::TestParamInfo<BadCase>& info) { return info.param.name; });

// -compat and -changes need -api: the complaint alone, without the summary.
TEST(CliOptions, CompatAndChangesNeedAPI) {
  // An empty value counts as no directory, so -api= fails just as a missing -api does.
  const std::pair<Args, std::string> cases[] = {
      {{"-compat", "a"}, "smelter: -compat needs -api DIR\n"},
      {{"-api=", "-compat", "a"}, "smelter: -compat needs -api DIR\n"},
      {{"-changes", "c.md", "a"}, "smelter: -changes needs -api DIR\n"},
  };
  for (const auto& [args, complaint] : cases) {
    ParsedArgs r = ParseOptions(args);
    // The first argument labels a failure, so a row with an empty list would read past its end.
    EXPECT_FALSE(r.ok) << args[0];
    EXPECT_EQ(r.diagnostics, complaint) << args[0];
  }
  ParsedArgs r = ParseOptions({"-api", "api", "-compat", "-changes=c.md", "a"});
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.options.API, "api");
  EXPECT_TRUE(r.options.Compat);
  EXPECT_EQ(r.options.Changes, "c.md");
  EXPECT_EQ(r.paths, Args{"a"});
}

// The switches: alone, or with a boolean after "="; never the next argument.
struct SwitchCase {
  const char* name;
  Args args;
  // State after the whole command line; naming all four in each row catches a switch that changes
  // another.
  bool check, goConventions, prune, version;
  Args paths;
};

class SwitchForms : public testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchForms, Parse) {
  const SwitchCase& c = GetParam();
  ParsedArgs r = ParseOptions(c.args);
  ASSERT_TRUE(r.ok) << r.diagnostics;
  EXPECT_EQ(r.options.Check, c.check);
  EXPECT_EQ(r.options.GoConventions, c.goConventions);
  EXPECT_EQ(r.options.Prune, c.prune);
  EXPECT_EQ(r.options.Version, c.version);
  EXPECT_EQ(r.paths, c.paths);
}

// In {"-prune", "false"} the switch stays on and "false" becomes a path. Repeats are settled by
// the last one: -check then -check=false ends off.
INSTANTIATE_TEST_SUITE_P(
    Cli, SwitchForms,
    testing::Values(
        SwitchCase{"Off", {"a"}, false, false, false, false, {"a"}},
        SwitchCase{"Alone", {"-check", "a"}, true, false, false, false, {"a"}},
        SwitchCase{"NextArgumentIsAPath", {"-prune", "false"}, false, false, true, false, {"false"}},
        SwitchCase{"EqualsTrue", {"-check=true", "--goConventions=1", "a"}, true, true, false, false, {"a"}},
        SwitchCase{"EqualsFalse", {"-check", "-check=false", "-prune=F"}, false, false, false, false, {}},
        SwitchCase{"AllSpellings",
                   {"-check=T", "-goConventions=TRUE", "-prune=True", "-version=t"},
                   true,
                   true,
                   true,
                   true,
                   {}},
        SwitchCase{
            "BetweenValues", {"-path", "x", "-version", "-sessionPath=s", "b"}, false, false, false, true, {"b"}}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// The summary is the one the command-line tests expect of -h too.
TEST(CliOptions, SummaryListsEachOptionWithHelpAndDefault) {
  std::ifstream in(std::string(SMELTER_SOURCE_DIR) + "/tests/cli/option_summary.txt", std::ios::binary);
  // Without this stop, an unopened file would read as empty text and the failure would look like a
  // wrong summary.
  ASSERT_TRUE(in) << "tests/cli/option_summary.txt";
  const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(OptionSummary(), want);
}

TEST(CliOptions, HelpTextAddsSynopsisEnvironmentAndStatuses) {
  const std::string help = HelpText();
  // Searching backwards from position 0 can match only at the start, so 0 means the help begins
  // with the summary. The searches below rely on that to skip it.
  ASSERT_EQ(help.rfind(OptionSummary(), 0), 0u);
  for (const char* part :
       {"smelter [options] MODEL...", "SERVICES", "SMELTER_JOBS", "Exit status:", "  0  ", "  1  ", "  2  "}) {
    // Starts after the summary, so a part that occurs only there does not count.
    EXPECT_NE(help.find(part, OptionSummary().size()), std::string::npos) << part;
  }
}

// The switch takes no value of its own; -name=BOOL sets it either way.
TEST(CliOptions, GoConventionsSwitch) {
  struct Case {
    Args args;
    bool on;
    Args paths;
  };
  // In the third row -path still takes "x" as its value, because the switch before it consumed
  // nothing, so no paths remain.
  const Case cases[] = {
      {{"a"}, false, {"a"}},
      {{"-goConventions", "a"}, true, {"a"}},
      {{"--goConventions", "-path", "x"}, true, {}},
      {{"-goConventions=false", "a"}, false, {"a"}},
      {{"-goConventions", "-goConventions=0"}, false, {}},
      {{"-goConventions=T"}, true, {}},
  };
  for (const Case& c : cases) {
    ParsedArgs r = ParseOptions(c.args);
    ASSERT_TRUE(r.ok) << r.diagnostics;
    EXPECT_EQ(r.options.GoConventions, c.on) << c.args[0];
    EXPECT_EQ(r.paths, c.paths) << c.args[0];
  }
  ParsedArgs bad = ParseOptions({"-goConventions=yes"});
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.diagnostics, "invalid boolean value \"yes\" for -goConventions: parse error\n" + HelpText());
}

}  // namespace
}  // namespace smelter::cli
