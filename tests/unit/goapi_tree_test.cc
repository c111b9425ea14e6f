// The features listed from the trees the formatter lays out are those of the
// formatted text, read back; where the printer may spell a feature otherwise
// than the tree's source does, the trees give none and the text is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "private/goapi/listing.h"
#include "private/gofmt/gofmt.h"

namespace smelter::goapi {
namespace {

struct Listed {
  std::string formatted;
  std::optional<std::string> listing;  // from the trees
  int trees = 0;                       // how many were shown
};

// Formats the source (in pieces of pieceBytes when not zero) and lists the
// trees it lays out.
Listed FormatAndList(std::string_view source, size_t pieceBytes = 0) {
  TreeFeatures trees("x/p");
  int shown = 0;
  gofmt::FormatOptions options;
  options.tree_observer = [&shown, list = trees.Observer()](const gofmt::File& tree, std::string_view source) {
    ++shown;
    list(tree, source);
  };
  if (pieceBytes > 0) {
    options.piece_bytes = pieceBytes;
    options.runner.jobs = 2;  // pieces one after the other, on this thread
  }
  gofmt::FormatResult r = gofmt::Format(source, options);
  EXPECT_TRUE(r.ok) << r.error;
  return {r.output, trees.Take(), shown};
}

// The listing text of the formatted file, read back.
std::string ReadBack(std::string_view formatted) {
  std::vector<std::string> lines;
  EXPECT_EQ(AppendFileFeatures(formatted, "x/p", lines), std::nullopt);
  SortFeatures(lines);
  return ListingText(lines);
}

TEST(GoapiTree, TreesGiveTheFeaturesOfTheFormattedText) {
  struct Case {
    const char* name;
    const char* source;
    bool sure;  // the trees give the features
  };
  const Case cases[] = {
      {"generated forms, laid out otherwise",
       "package p\nimport \"qor.example/sdk/qor/request\"\nconst opGet=\"Get\"\nconst ServiceName = \"p\"  // the "
       "name\n"
       "const (\n\tStateOn   =  \"on\"\n\tStateOff=`off`\n)\ntype Widget struct{_ struct{} `type:\"structure\"`\n"
       "Size *int64 `type:\"long\"`\n\tTags  map[string]*string\n\tList []*Widget\n}\n"
       "func (s *Widget) SetSize(v int64) *Widget { s.Size = &v; return s }\n"
       "func (c *P) GetRequest(input *Widget) (req *request.Request, output *Widget) {\n\treturn\n}\n"
       "func (c *P) GetPages(input *Widget, fn func(*Widget,bool) bool) error { return nil }\n"
       "type PAPI interface { Get(*Widget) (*Widget, error)\n\tGetWithContext(ctx, *Widget, ...request.Option) error "
       "}\n"
       "func New(p ConfigProvider, cfgs ...*Config) *P { return nil }\n",
       true},
      {"names and runes as values, comments inside declarations",
       "package p\nconst A, B = x, 'y' /* why */\nvar C = D\ntype T /* a */ struct { /* b */ F /* c */ int }\n"
       "func (t T) M(a, /* b */ b int) (x, y string) { return }\n",
       true},
      {"a number, spelled otherwise in print", "package p\nconst Mask = 0X1F\n", false},
      {"an array length", "package p\ntype Block [0x10]byte\n", false},
      {"an expression as a value", "package p\nconst Sum = 1+2\n", false},
      {"a lone result in parentheses, which print drops", "package p\nfunc F() ((int)) { return 0 }\n", false},
      {"a lone result in its list's parentheses", "package p\nfunc F() (int) { return 0 }\n", true},
      {"parentheses around parentheses", "package p\nvar V ((chan int))\n", false},
      {"a raw string over lines, with a carriage return", "package p\nconst Raw = `a\r\n\tb`\n", true},
      {"what cannot be spelled otherwise in unexported declarations", "package p\nconst hidden = 0X1F\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Listed listed = FormatAndList(c.source);
    ASSERT_EQ(listed.listing.has_value(), c.sure);
    if (c.sure) {
      EXPECT_EQ(*listed.listing, ReadBack(listed.formatted));
    }
  }
}

TEST(GoapiTree, PiecesGiveTheFeaturesOfTheWholeFile) {
  // A body-less declaration at both ends is listed once.
  std::string source = "package p\n\nimport \"io\"\n\nfunc External(int) int\n";
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    source +=
        "\n// T" + n + " is a thing.\ntype T" + n + " struct {\n\tSize *int64\n\tR    io.Reader\n\tlower bool\n}\n";
    source += "\nfunc (t *T" + n + ") SetSize(v int64) *T" + n + " {\n\tt.Size = &v\n\treturn t\n}\n";
    source += "\nconst Name" + n + " = \"" + n + "\"\n";
  }
  source += "\nfunc External(int) int\n";
  const Listed whole = FormatAndList(source);
  const Listed pieces = FormatAndList(source, 1024);
  ASSERT_TRUE(whole.listing.has_value());
  ASSERT_TRUE(pieces.listing.has_value());
  EXPECT_GT(pieces.trees, 10);
  EXPECT_EQ(pieces.formatted, whole.formatted);
  EXPECT_EQ(*pieces.listing, *whole.listing);
  EXPECT_EQ(*whole.listing, ReadBack(whole.formatted));
  EXPECT_EQ(ListingLines(*whole.listing).size(), size_t{1 + 200 * 5});
}

TEST(GoapiTree, NoTreeShownGivesNone) {
  TreeFeatures trees("x/p");
  gofmt::FormatOptions options;
  options.tree_observer = trees.Observer();
  ASSERT_TRUE(gofmt::Format("func F() {}\n", options).ok);  // a fragment
  EXPECT_EQ(trees.Take(), std::nullopt);
}

// Sorting agrees with comparing bytes, on lines that share long
// beginnings, end on and around eight-byte steps, start one another, repeat,
// and hold zero bytes and bytes past ASCII.
TEST(GoapiSort, OrdersAsBytesCompare) {
  std::mt19937 random(7);
  const std::string alphabet("ab\0\xff", 4);
  std::vector<std::vector<std::string>> sets;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines(random() % 600);
    const std::string shared(random() % 20, 'p');
    for (std::string& line : lines) {
      line = shared;
      const size_t length = random() % 3 == 0 ? 8 * (random() % 4) + random() % 3 : random() % 40;
      for (size_t k = 0; k < length; ++k) line += alphabet[random() % (k < 10 ? 1 : alphabet.size())];
    }
    sets.push_back(std::move(lines));
  }
  sets.push_back(std::vector<std::string>(1000, "same"));
  std::vector<std::string> prefixes;
  for (size_t k = 100; k > 0; --k) prefixes.push_back(std::string(k, 'a'));
  sets.push_back(prefixes);
  for (std::vector<std::string>& lines : sets) {
    std::vector<std::string> want = lines;
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    SortFeatures(lines);
    ASSERT_EQ(lines, want);
  }
}

}  // namespace
}  // namespace smelter::goapi
