// How many jobs run at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace smelter::cli {

// The job count that SMELTER_JOBS asks for (its value, empty when unset):
// the usable hardware threads (the CPUs the process may run on, fewer under
// a CPU quota) when empty, else the value, a positive whole number, capped at
// those threads; nothing for any other value. The scheduler runs this many tasks at once.
std::optional<size_t> JobCount(std::string_view value);

}  // namespace smelter::cli
