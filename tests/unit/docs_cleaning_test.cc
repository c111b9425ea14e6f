// The markup cleaning of documentation texts, scanned by hand, against the
// regular expressions its steps are described by, on many random texts made
// of the pieces those steps look for.
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "private/model/api/doc_cleaning.h"

namespace smelter::api {
namespace {

// Every step as one RE2 replacement over the whole text.
std::string CleanWithPatterns(std::string text) {
  static const std::vector<std::pair<const char*, const char*>> steps = {
      {R"re(\r?\n)re", ""},
      {R"re(\s+)re", " "},
      {R"re(<!--.*?-->)re", ""},
      {R"re(\s*<fullname?>.+?<\/fullname?>\s*)re", ""},
      {R"re(<examples?>.+?<\/examples?>)re", ""},
      {R"re(<(?:p|h\d)>(.+?)</(?:p|h\d)>)re", "\\1\n\n"},
      {R"re(<a href="(.+?)">(.+?)</a>)re", "\\2 (\\1)"},
      {R"re(<.+?>)re", ""},
      {R"re(\n+$)re", ""},
  };
  static const std::vector<std::unique_ptr<RE2>> compiled = [] {
    RE2::Options latin1;
    latin1.set_encoding(RE2::Options::EncodingLatin1);
    std::vector<std::unique_ptr<RE2>> res;
    for (const auto& step : steps) res.push_back(std::make_unique<RE2>(step.first, latin1));
    return res;
  }();
  for (size_t i = 0; i < steps.size(); ++i) RE2::GlobalReplace(&text, *compiled[i], steps[i].second);
  return text;
}

TEST(DocCleaning, SameAsThePatternsWhereAStepMakesATag) {
  // A deleted comment, fullname or example, or a paragraph's tags, join the
  // text around them into a tag that a later step acts on.
  const char* texts[] = {
      "<<!--x-->a href=\"u\">t</a>",
      "<<!---->p>x</p>y",
      "<<fullname>F</fullname>a href=\"u\">t</a>",
      "<<example>e</example>/p>",
      "<p><<example>e</example>/p>x</p>",
      "<<example>e</example>h2>T</h2>",
      "<a href=<p>\"u\">t</a></p>",
      "<a <h1>x</h1>href=\"u\">t</a>",
      "<a href=<!---->\"u\">t</a>",
      "<fullnam<!--x-->e>F</fullname>",
      "<exampl<!--x-->e>E</example>",
      "<<!--x--><!--y-->/p>",
  };
  for (const char* text : texts) EXPECT_EQ(CleanDocMarkup(text), CleanWithPatterns(text)) << text;
}

TEST(DocCleaning, SameAsThePatternsOnRandomTexts) {
  const std::vector<std::string> pieces = {
      "<a href=\"", "\">",         "</a>", "<!--", "-->",       "--",          "<p>",        "</p>",
      "<h2>",       "</h3>",       "<b>",  "</b>", "<example>", "</examples>", "<fullname>", "</fullnam>",
      "<fullnam>",  "</fullname>", "<",    ">",    "\"",        "a",           "bc",         " ",
      "  ",         "\n",          "\r\n", "\t",   "\f",        "\xff",        "\xc3\xa9",   "x y",
      "a href=\"",  "/a>",         "p>",   "/",    "!--",       "example>",
  };
  std::mt19937 rng(20261218);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    for (int n = length(rng); n > 0; --n) text += pieces[pick(rng)];
    ASSERT_EQ(CleanDocMarkup(text), CleanWithPatterns(text)) << "text: " << text;
  }
}

}  // namespace
}  // namespace smelter::api
