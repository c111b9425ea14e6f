// How many jobs run at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace smelter::cli {

// Job count: SMELTER_JOBS when it is a positive integer, else the number of
// hardware threads (at least one). The scheduler runs this many tasks at once.
size_t WorkerCount(const char* jobsEnv);
// Parses a positive decimal integer; nothing for any other text.
std::optional<size_t> ParsePositive(std::string_view text);

}  // namespace smelter::cli
