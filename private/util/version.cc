#include "private/util/version.h"

// Written into the build tree by cmake/version_line.cmake at every build, and
// changed only when the version or the commit does, so that a new commit
// recompiles this file alone.
#include "smelter_version_line.h"

namespace smelter::util {

const char* VersionLine() { return SMELTER_VERSION_LINE; }

}  // namespace smelter::util
