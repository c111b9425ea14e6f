// The smelter command: options, discovery of model files, loading, the
// worker pool and the generation tasks.
#pragma once

namespace smelter::cli {

// Runs the command with the process's arguments; returns the exit status.
int Run(int argc, char** argv);

}  // namespace smelter::cli
