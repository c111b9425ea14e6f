// Listings compared: the key of a feature, lost and changed features, the
// exceptions file, the report of a break and the Markdown summary. (The lines
// of a listing themselves are judged against go/parser in tests/api.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "private/goapi/compat.h"
#include "private/goapi/listing.h"

namespace smelter::goapi {
namespace {

// Checks how two listings of a Go package's API are compared. A listing is a sorted set of lines,
// one for each feature, and SplitFeature divides a line into a key and a type. DiffListings finds
// the lines added and removed, LostFeatures pairs a removed line with added ones of the same key,
// and the result becomes an error report or a Markdown summary. The tests write features without
// their package, and L and Listing put kPkg in front. The last test covers reading features from
// Go source and turning them into text and back.
constexpr std::string_view kPkg = "pkg qor.example/sdk/service/widgets, ";

std::string L(std::string_view feature) { return std::string(kPkg) + std::string(feature); }

// Takes the features in whatever order reads best and sorts them once the prefix is on. The tests
// below rely on that order when they look at results by index.
std::vector<std::string> Listing(std::vector<std::string> features) {
  for (std::string& f : features) f = L(f);
  SortFeatures(features);
  return features;
}

// The key is what must stay the same for a feature to count as changed and not removed. For
// constants, variables, types and fields it ends with the space after the name. For functions and
// methods it ends right at the name, so type parameters and the parameter list belong to the type.
TEST(GoapiCompat, SplitFeature) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"const ColorRed = \"red\"", "const ColorRed "},
      {"const KindNone Kind = iota", "const KindNone "},
      {"var Handler func(int) (int, error)", "var Handler "},
      {"var Default = Options{Size: 3}", "var Default "},
      {"func New(client.ConfigProvider, ...*qor.Config) *Widgets", "func New"},
      {"func Map[K comparable, V any](map[K]V) []K", "func Map"},
      {"func Nothing()", "func Nothing"},
      {"method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput, error)",
       "method (*Widgets) DeleteWidget"},
      {"method (*Pair[K, V]) Swap() (V, K)", "method (*Pair[K, V]) Swap"},
      {"type Widget struct", "type Widget "},
      {"type Kind int", "type Kind "},
      {"type Alias = map[string]int", "type Alias "},
      {"type Widget struct, Size *string", "type Widget struct, Size "},
      {"type Widget struct, Inline struct{ A, B int }", "type Widget struct, Inline "},
      {"type Widgets struct, embedded *client.Client", "type Widgets struct, embedded "},
      {"type Pair[K comparable, V any] struct, Key K", "type Pair[K comparable, V any] struct, Key "},
      {"type WidgetsAPI interface, DeleteWidget(*widgets.DeleteWidgetInput) error",
       "type WidgetsAPI interface, DeleteWidget"},
      {"type Doer interface, embedded io.Closer", "type Doer interface, embedded "},
      // Of no known form: all key.
      {"type Broken", "type Broken"},
      {"method (*Unclosed Name()", "method (*Unclosed Name()"},
      {"something else", "something else"},
  };
  for (const auto& [feature, key] : cases) {
    const std::string line = L(feature);
    const FeatureParts parts = SplitFeature(line);
    EXPECT_EQ(parts.key, L(key)) << feature;
    // Key and type must join back to the full line with nothing dropped. For the lines of no known
    // form, whose key is the whole line, this also means that the type is empty.
    EXPECT_EQ(std::string(parts.key) + std::string(parts.type), line) << feature;
  }
}

TEST(GoapiCompat, LostFeaturesPairChangedTypes) {
  const auto before = Listing({
      "func New(client.ConfigProvider) *Widgets",
      "method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput, error)",
      "type Widget struct",
      "type Widget struct, Color *string",
      "type Widget struct, Size *string",
      "const ColorRed = \"red\"",
  });
  const auto after = Listing({
      // A longer name that starts with the lost one's is no replacement.
      "func NewWithOptions(client.ConfigProvider) *Widgets",
      "func New(client.ConfigProvider, ...*qor.Config) *Widgets",
      "type Widget struct",
      "type Widget struct, Color *string",
      "type Widget struct, Size *int64",
      "type Widget struct, SizeUnit *string",
      "const ColorRed = \"RED\"",
  });
  const ListingDiff diff = DiffListings(before, after);
  // Two lines, type Widget struct and its Color field, stand in both listings. That leaves 7 - 2 =
  // 5 added and 6 - 2 = 4 removed.
  EXPECT_EQ(diff.added.size(), 5u);
  EXPECT_EQ(diff.removed.size(), 4u);
  const std::vector<LostFeature> lost = LostFeatures(diff);
  // The lost lines come in sorted order, so const is at index 0, func at 1, method at 2 and the
  // field at 3.
  ASSERT_EQ(lost.size(), 4u);
  EXPECT_EQ(lost[0].line, L("const ColorRed = \"red\""));
  EXPECT_EQ(lost[0].replacements, std::vector<std::string>{L("const ColorRed = \"RED\"")});
  EXPECT_EQ(lost[1].line, L("func New(client.ConfigProvider) *Widgets"));
  EXPECT_EQ(lost[1].replacements,
            std::vector<std::string>{L("func New(client.ConfigProvider, ...*qor.Config) *Widgets")});
  EXPECT_TRUE(lost[2].replacements.empty());
  // The new field SizeUnit is no replacement for Size, because the key ends with a space: "Size "
  // does not match the start of "SizeUnit".
  EXPECT_EQ(lost[3].replacements, std::vector<std::string>{L("type Widget struct, Size *int64")});

  // A changed feature shows its new line in full and only the type part of the old one, so the
  // constant reads (was = "red"). A feature without a replacement shows the lost line itself. The
  // report does not end with a newline.
  EXPECT_EQ(LostFeaturesReport("widgets", lost),
            "the API of package widgets would lose 4 features that its users may rely on:\n"
            "  changed: " +
                L("const ColorRed = \"RED\"") +
                " (was = \"red\")\n"
                "  changed: " +
                L("func New(client.ConfigProvider, ...*qor.Config) *Widgets") +
                " (was (client.ConfigProvider) *Widgets)\n"
                "  removed: " +
                L("method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput, error)") +
                "\n"
                "  changed: " +
                L("type Widget struct, Size *int64") + " (was *string)");

  // An excepted line may go.
  const std::vector<LostFeature> allowed =
      LostFeatures(diff, {L("method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput, error)"),
                          L("const ColorRed = \"red\"")});
  // An exception names the old line, exactly as it was listed, and not its replacement. It excuses
  // changed features as well as removed ones: the method and the constant go, and the former
  // entries 1 and 3 remain.
  ASSERT_EQ(allowed.size(), 2u);
  EXPECT_EQ(allowed[0].line, lost[1].line);
  EXPECT_EQ(allowed[1].line, lost[3].line);
}

// A method added to an interface is a new line and takes none away, so it counts as an addition
// and not as a loss.
TEST(GoapiCompat, AdditionsLoseNothing) {
  const auto before =
      Listing({"type WidgetsAPI interface", "type WidgetsAPI interface, GetWidget(*GetWidgetInput) error"});
  const auto after =
      Listing({"type WidgetsAPI interface", "type WidgetsAPI interface, GetWidget(*GetWidgetInput) error",
               "type WidgetsAPI interface, PutWidget(*PutWidgetInput) error"});
  const ListingDiff diff = DiffListings(before, after);
  EXPECT_EQ(diff.added.size(), 1u);
  EXPECT_TRUE(diff.removed.empty());
  EXPECT_TRUE(LostFeatures(diff).empty());
  EXPECT_TRUE(DiffListings(after, after).Empty());
}

TEST(GoapiCompat, ExceptionLines) {
  // Spaces, tabs and carriage returns around a line are dropped, and blank lines are skipped. A #
  // starts a comment only as the first character that is not a space, so one further along stays
  // part of the feature. The last line counts even without a newline.
  const std::set<std::string> lines = ExceptionLines(
      "# approved for the 2016 release\n"
      "\n"
      "  pkg a, func F()  \r\n"
      "\t\n"
      "pkg a, type T struct, # not a comment\n"
      "  # indented comment\n"
      "pkg a, func G()");
  EXPECT_EQ(lines,
            (std::set<std::string>{"pkg a, func F()", "pkg a, func G()", "pkg a, type T struct, # not a comment"}));
  EXPECT_TRUE(ExceptionLines("").empty());
}

TEST(GoapiCompat, ChangesMarkdown) {
  const auto before = Listing({"const ColorRed = \"red\"", "func Old()", "type Widget struct, Size *string"});
  const auto after = Listing({"const ColorBlue = \"blue\"", "const ColorRed = \"red\"", "const Tick = `a`",
                              "type Widget struct, Size *int64"});
  // The package gadgets has no changes and must leave no heading in the summary.
  const std::vector<PackageChanges> packages = {
      {"gadgets", {}},
      {"widgets", DiffListings(before, after)},
  };
  // Size appears only under Changed, although the diff holds its old line as removed and its new
  // one as added. Lines drop the package prefix, since the heading names the package. The value of
  // Tick contains backticks, so its code span needs double backticks with a space inside each end.
  EXPECT_EQ(ChangesMarkdown(packages),
            "# API changes\n"
            "\n"
            "## widgets\n"
            "\n"
            "### Added\n"
            "\n"
            "- `const ColorBlue = \"blue\"`\n"
            "- `` const Tick = `a` ``\n"
            "\n"
            "### Removed\n"
            "\n"
            "- `func Old()`\n"
            "\n"
            "### Changed\n"
            "\n"
            "- `type Widget struct, Size *string` → `*int64`\n");
  EXPECT_EQ(ChangesMarkdown({}), "# API changes\n");
}

TEST(GoapiListing, LinesAndErrors) {
  std::vector<std::string> lines;
  EXPECT_EQ(AppendFileFeatures("package p\nfunc (", "p", lines), "2:7: expected ')', found 'EOF'");
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(AppendFileFeatures("package p\n\nfunc B() {}\nfunc A() {}\nfunc A() {}\n", "x/p", lines), std::nullopt);
  SortFeatures(lines);
  // A is declared twice and after B, yet the sorted listing has it once and first.
  EXPECT_EQ(ListingText(lines), "pkg x/p, func A()\npkg x/p, func B()\n");
  EXPECT_EQ(ListingText({}), "");
  // Reading a listing back accepts Windows line ends, skips empty lines and keeps a last line that
  // has no newline.
  EXPECT_EQ(ListingLines("a\r\n\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace smelter::goapi
