// How the example file, which lives outside the service package, names the
// service's types.
#pragma once

#include <string>
#include <string_view>

#include "private/model/api/api.h"

namespace smelter::api {

// The type text of a structure without its pointer: the service's own
// structures qualified with the service package (widgets.Tag), a structure
// that another package declares with that package only (tabulon.Item).
std::string exampleStructType(const Shape& s, std::string_view pkg);

// A list or map type text with the service's type names qualified: pkg and
// "." go in front of every upper-case ASCII letter that starts a word and does
// not follow a dot. []*Tag becomes []*widgets.Tag; []*string, []*time.Time and
// []*tabulon.Item stay as they are.
std::string qualifyExampleTypes(std::string_view typeText, std::string_view pkg);

}  // namespace smelter::api
