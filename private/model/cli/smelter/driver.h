// The smelter command: options, discovery of model files, and a pipeline on
// the scheduler that loads the services and generates one package for each.
#pragma once

namespace smelter::cli {

// Runs the command with the process's arguments; returns the exit status:
// 0 when every service was handled (a failed task does not change it), 1 when
// SERVICES names an unsupported service, 2 for bad options and for a failure
// while loading a service.
int Run(int argc, char** argv);

}  // namespace smelter::cli
