#include "private/model/cli/smelter/driver.h"

namespace smelter::cli {

int Run(int, char**) { return 0; }

}  // namespace smelter::cli
