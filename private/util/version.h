// The version line of the programs: "smelter <version>", followed by
// " (<commit>)" when they were built from a git checkout.
#pragma once

namespace smelter::util {

// The line without its line break, such as "smelter 0.4.0 (1eea237)".
const char* VersionLine();

}  // namespace smelter::util
