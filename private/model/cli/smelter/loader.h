// Loading one service: the definition file, the companion files that exist,
// the normalisation pipeline, the package's files rendered in memory, the
// SERVICES filter and the output directories.
//
// Loading is split in two so that services can be read ahead on worker
// threads while their effects still happen in path order in the main flow:
// `LoadService` reads and normalises a model and records what it would
// print, touching nothing shared, and `RenderAhead` renders its files;
// `FinishLoading` then prints those lines, raises the failure if there was
// one, applies the filter and creates the directories.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "private/model/cli/smelter/job.h"
#include "private/model/cli/smelter/options.h"
#include "private/util/failure.h"

namespace smelter::cli {

struct LoadedService {
  std::unique_ptr<api::API> API;         // null when the package is excluded or loading failed
  std::string statusLines;               // companion status lines, in order
  std::optional<util::Failure> failure;  // a loading failure, with the frames it was raised in
  std::vector<RenderedFile> rendered;    // the package's files, once RenderAhead has run
};

// Steps up to the normalisation pipeline; never throws, prints nothing.
LoadedService LoadService(const std::string& modelFile);

// Right after LoadService: renders and formats the package's files into
// memory, as the task would (the package below opts.Path, the options'
// switches), when the service is to be generated at all (it loaded, SERVICES
// selects it and its package name is a Go identifier); the model then keeps
// only what names the package (API::NamingCopy). Prints and writes nothing:
// a file's failure is kept with it and told by the task, which only writes
// the files.
void RenderAhead(LoadedService& loaded, const Options& opts);

// The in-order part: prints the status lines, raises the recorded failure
// (with the trace it was raised in), and returns the job, or null when the
// service is skipped (an excluded package, or one that SERVICES does not
// select). The job's package goes below opts.Path and takes the switches of
// the options; the directories are created unless the run checks (whose
// status lines then go to standard error, keeping standard output for its
// list) or the package name is not a Go identifier (the task then fails). A
// directory that cannot be created is left to the task: its first write
// there fails and is reported as the package's failure.
std::unique_ptr<GenerateInfo> FinishLoading(LoadedService loaded, const Options& opts,
                                            std::shared_ptr<CheckList> check = nullptr);

// The companion path: every "api-2.json" in the model path replaced.
std::string CompanionPath(std::string_view modelFile, std::string_view companionName);

}  // namespace smelter::cli
