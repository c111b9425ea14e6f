// Messages of the command. Standard output and standard error are shared by
// the main flow and every generation task; each message goes out whole, in
// one piece, so lines of different tasks never interleave.
#pragma once

#include <string_view>

namespace smelter::cli {

// Writes the whole message to standard output (progress and status lines).
void Print(std::string_view message);
// Writes the whole message to standard error (failure reports, summaries).
void PrintError(std::string_view message);

}  // namespace smelter::cli
