// Two listings of one package compared (see listing.h): which features a
// new listing adds, which of the old ones it loses, and which of those are
// still there with another type. Pure functions over sorted listings.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::goapi {

// A listing line cut where its type begins: the feature's name part (the
// text before the type, e.g. "pkg p, type Widget struct, Size " or
// "pkg p, func New") and its type part ("*int64", "(*Input) error",
// "struct", "= \"value\""), so that line == key + type. A line of no known
// form is all key.
struct FeatureParts {
  std::string_view key;
  std::string_view type;
};
FeatureParts SplitFeature(std::string_view line);

// The feature without its "pkg <import path>, " prefix.
std::string_view WithoutPackage(std::string_view line);

// What a new listing does to an old one. Every list is sorted.
struct ListingDiff {
  std::vector<std::string> added;    // lines of the new listing that the old one lacks
  std::vector<std::string> removed;  // lines of the old listing that the new one lacks
  bool Empty() const { return added.empty() && removed.empty(); }
};
// Both listings sorted and without duplicates (SortFeatures).
ListingDiff DiffListings(const std::vector<std::string_view>& before, const std::vector<std::string_view>& after);
ListingDiff DiffListings(const std::vector<std::string>& before, const std::vector<std::string>& after);

// A removed line, and the added lines with its key: the same feature with
// another type (none when the feature is gone).
struct LostFeature {
  std::string line;
  std::vector<std::string> replacements;
};
// The removed lines of the diff with their replacements, in listing order,
// leaving out those that `allowed` holds.
std::vector<LostFeature> LostFeatures(const ListingDiff& diff, const std::set<std::string>& allowed = {});

// The lines of an exceptions file: one listing line each, white space around
// it dropped; blank lines and lines whose first character is '#' ignored.
std::set<std::string> ExceptionLines(std::string_view text);

// The report of a package whose new listing would lose features, without a
// line break at its end:
//
//   the API of package widgets would lose 2 features that its users may rely on:
//     removed: pkg ..., method (*Widgets) DeleteWidget(*DeleteWidgetInput) (*DeleteWidgetOutput, error)
//     changed: pkg ..., type Widget struct, Size *int64 (was *string)
std::string LostFeaturesReport(std::string_view package, const std::vector<LostFeature>& lost);

// The changes of one package, for the run's summary.
struct PackageChanges {
  std::string package;
  ListingDiff diff;
};

// The Markdown summary of a run's changes: "# API changes", then for every
// package whose listing changed, in the order given, "## <package>" and its
// lists: "### Added", "### Removed" (features without the package prefix),
// and "### Changed" ("- `<old feature>` → `<new type>`"), each only when it
// has entries.
std::string ChangesMarkdown(const std::vector<PackageChanges>& packages);

}  // namespace smelter::goapi
