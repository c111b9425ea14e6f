// From command-line arguments to the list of model files to load: wildcard
// expansion, the guard against unsupported services, sorting, and one path per
// service.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::cli {

// Package names that are never generated. Fixed for the whole run.
extern const std::set<std::string> excludeServices;

// The existing paths that match the pattern, element by element, in ascending
// order. A malformed pattern matches nothing.
std::vector<std::string> Glob(const std::string& pattern);

// Each argument that holds "*" replaced by its matches; every other argument
// kept as it is, whether the file exists or not.
std::vector<std::string> ExpandArgs(const std::vector<std::string>& args);

// The excluded name that the value of SERVICES contains anywhere, if any.
std::optional<std::string> UnsupportedService(std::string_view services);

// The directory that names a service: the third "/"-separated element from
// the end (models/apis/widgets/2015-06-30/api-2.json gives widgets). A path
// with fewer elements is its own key.
std::string ServiceKey(std::string_view path);

// Sorts the paths and blanks every path whose service key is shared with a
// path that sorts after it, so only the last (newest version) stays. Paths
// too short to name a service only compete with the same path.
void SortAndDeduplicate(std::vector<std::string>& paths);

}  // namespace smelter::cli
