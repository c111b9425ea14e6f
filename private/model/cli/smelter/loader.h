// Loading one service: the definition file, the companion files that exist,
// the normalisation pipeline, the package's files rendered in memory, the
// SERVICES filter and the output directories.
//
// Loading is split in two so that services can be read ahead on worker
// threads while their effects still happen in path order in the main flow:
// `LoadService` reads and normalises a model, renders its package and
// records what it would print, touching nothing shared (the model stays on
// the thread that built it: only the package's identity and files leave);
// `FinishLoading` then prints those lines, raises the failure if there was
// one, applies the filter and creates the directories.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "private/model/api/api.h"
#include "private/model/cli/smelter/api_listings.h"
#include "private/model/cli/smelter/job.h"
#include "private/model/cli/smelter/run_config.h"
#include "private/util/failure.h"

namespace smelter::cli {

struct LoadedService {
  // The package, when the model loaded and is not excluded: its identity,
  // and its files when the run generates it (SERVICES selects it and its
  // name is a Go identifier).
  std::optional<gen::Package> package;
  std::string statusLines;               // companion status lines, in order
  std::optional<util::Failure> failure;  // a loading failure, with the frames it was raised in
  // With -api, the package's listing made from its files, or what making it
  // raised; told by the task.
  std::optional<PendingListing> listing;
  std::exception_ptr listingFailure;
};

// Steps up to the normalisation pipeline, then the package's files rendered
// and formatted into memory (below the configured path, in its layout); a
// file not begun once halted() says so is left unrendered. Never throws,
// prints nothing, writes nothing: a file's failure is kept with it and told
// by the task, which only writes the files. With listings (-api), the
// package's listing is made too, from its rendered files.
LoadedService LoadService(const std::string& modelFile, const RunConfig& config, const std::function<bool()>& halted,
                          const APIListings* listings = nullptr);

// The in-order part: prints the status lines, raises the recorded failure
// (with the trace it was raised in), and returns the job, or null when the
// service is skipped (an excluded package, or one that SERVICES does not
// select). The job takes the switches of the run; the directories are
// created unless the run checks (whose status lines then go to standard
// error, keeping standard output for its list) or the package name is not a
// Go identifier (the task then fails). A directory that cannot be created is
// left to the task: its first write there fails and is reported as the
// package's failure.
std::unique_ptr<GenerateInfo> FinishLoading(LoadedService loaded, const RunConfig& config,
                                            std::shared_ptr<CheckList> check = nullptr);

// The companion path: every "api-2.json" in the model path replaced.
std::string CompanionPath(std::string_view modelFile, std::string_view companionName);

// Called for a companion file whose status query failed: its name, path and
// the reason; `missing` when the file does not exist.
using CompanionFailed =
    std::function<void(std::string_view name, const std::string& path, const std::string& reason, bool missing)>;

// Attaches the companion files of the model that exist, in the order
// paginators-1.json, docs-2.json, waiters-2.json. A file whose status query
// fails is passed over, and failed is called, except for a missing file that
// a model may do without (all but docs-2.json).
void AttachCompanions(api::API& a, const std::string& modelFile, const CompanionFailed& failed);

}  // namespace smelter::cli
