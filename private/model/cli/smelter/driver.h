// The smelter command: options, discovery of model files, and a pipeline on
// the scheduler that loads the services and generates one package for each.
#pragma once

namespace smelter::cli {

// Runs the command with the process's arguments; returns the exit status:
// 0 when every package was generated (with -check: when nothing differs from
// disk), 1 when a package failed to generate (every other one is still
// generated), when SERVICES names an unsupported service, or, with -check,
// when a file would be created, changed or removed; 2 for bad options, a bad
// SMELTER_JOBS and a failure while loading a service.
int Run(int argc, char** argv);

}  // namespace smelter::cli
