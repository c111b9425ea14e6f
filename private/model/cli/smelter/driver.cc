#include "private/model/cli/smelter/driver.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "private/model/cli/smelter/api_listings.h"
#include "private/model/cli/smelter/discovery.h"
#include "private/model/cli/smelter/job.h"
#include "private/model/cli/smelter/messages.h"
#include "private/model/cli/smelter/options.h"
#include "private/model/cli/smelter/pipeline.h"
#include "private/model/cli/smelter/run_config.h"
#include "private/model/cli/smelter/signals.h"
#include "private/model/cli/smelter/vet.h"
#include "private/model/cli/smelter/writer.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"
#include "private/util/version.h"

namespace smelter::cli {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The summary of a run in which packages failed (nothing when none did).
std::optional<std::string> FailureSummary(const Tally& t) {
  if (t.failed == 0) return std::nullopt;
  std::string line = "smelter: " + std::to_string(t.failed.load()) + " of " + std::to_string(t.started) +
                     " packages failed to generate";
  if (t.skipped > 0) line += ", " + std::to_string(t.skipped) + " skipped";
  return line + "\n";
}

// Reports each SERVICES name that no loaded model generates, and a value
// that names no package at all; returns whether it did.
bool ReportUnmatchedServices(const RunConfig& config, const Tally& tally) {
  if (config.services.empty()) return false;
  bool nothing = false;
  bool named = false;
  for (const std::string& name : config.serviceNames) {
    if (name.empty()) continue;
    named = true;
    if (!tally.packages.count(name)) {
      PrintError("smelter: SERVICES names " + util::MessageText(name) + ", which no model generates\n");
      nothing = true;
    }
  }
  if (!named) {
    PrintError("smelter: SERVICES names no package\n");
    nothing = true;
  }
  return nothing;
}

// Lists, for a checking run, the paths it found; returns whether any.
bool PrintCheckList(CheckList* check) {
  if (!check) return false;
  std::string out;
  for (const std::string& path : check->Take()) out += util::MessageText(path) + "\n";
  Print(out);
  return !out.empty();
}

// Generates the packages of the models (already expanded, sorted and
// de-duplicated) and ends the run: the summary of changes, the packages no
// model makes any more, the check list, the SERVICES report; returns the
// exit status.
int Generate(const std::vector<std::string>& paths, const RunConfig& config) {
  const Options& opts = config.options;
  // Each output directory is read once for what killed runs left in it,
  // not once per file written there.
  const util::ScanEachDirectoryOnce scans;
  const std::shared_ptr<CheckList> check = opts.Check ? std::make_shared<CheckList>() : nullptr;
  const std::shared_ptr<APIListings> listings = APIListings::ForOptions(opts);
  Tally tally;
  std::optional<std::string> failure = Pipeline(paths, config, check, listings, tally).Run();
  // Stopped by a signal: every task has come to a file boundary.
  if (int sig = StopSignal()) return 128 + sig;
  const std::optional<std::string> changesError = WriteAPIChanges(opts, listings.get());
  if (changesError) PrintError("smelter: " + *changesError + "\n");

  // With the whole SDK's models, the packages that none of them makes any
  // more go too; not when SERVICES picks some of them, nor after any
  // failure (a model that failed to load still has its package).
  bool pruneFailed = false;
  if (opts.PruneAll && config.services.empty() && !failure && tally.failed == 0) {
    std::set<std::string> keep = tally.packages;
    keep.insert(excludeServices.begin(), excludeServices.end());
    pruneFailed = !PruneRemovedPackages(opts.Path, keep, check.get());
    if (int sig = StopSignal()) return 128 + sig;
  }

  const bool listed = PrintCheckList(check.get());
  // Whether the run was given nothing to check: no model, or a SERVICES
  // value that names no package a model generates.
  bool nothing = paths.empty();
  if (!failure && ReportUnmatchedServices(config, tally)) nothing = true;
  std::optional<std::string> summary = FailureSummary(tally);
  if (summary) PrintError(*summary);
  if (failure) {
    PrintError(*failure);
    return 2;
  }
  // A checking run ends with 1 only for files that would change: a package
  // that fails, or nothing to check at all, is 2.
  if (check && (summary || pruneFailed || nothing)) return 2;
  return summary || pruneFailed || listed || changesError ? 1 : 0;
}

int RunChecked(int argc, char** argv) {
  ParsedArgs parsed = ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!parsed.ok) {
    PrintError(parsed.diagnostics);
    return 2;
  }
  if (parsed.options.Version) {
    Print(std::string(util::VersionLine()) + "\n");
    return 0;
  }
  const ConfigResult made = MakeRunConfig(parsed.options, Env("SERVICES"), Env("SMELTER_JOBS"));
  if (!made.config) {
    PrintError(made.error);
    return 2;
  }
  const RunConfig& config = *made.config;
  const Options& opts = config.options;

  std::vector<std::string> paths = ExpandArgs(parsed.paths);
  if (std::optional<std::string> name = UnsupportedService(config.services)) {
    // A checking run keeps standard output for the paths it lists, and its
    // status 1 for files that would change.
    const std::string message = "Service " + *name + " is not supported\n";
    opts.Check || opts.Vet ? PrintError(message) : Print(message);
    return opts.Check ? 2 : 1;
  }
  if (paths.empty()) PrintError("smelter: no models given\n");
  SortAndDeduplicate(paths);

  if (std::optional<std::string> refused = util::StartScheduler(static_cast<unsigned>(config.jobs))) {
    PrintError("smelter: " + *refused + "\n");
    return 2;
  }
  if (opts.Vet) return RunVet(paths, config);
  return Generate(paths, config);
}

}  // namespace

int Run(int argc, char** argv) {
  try {
    return RunChecked(argc, argv);
  } catch (const std::exception& e) {
    PrintError(std::string("smelter: ") + e.what() + "\n");
    return 2;
  } catch (...) {
    PrintError("smelter: unknown failure\n");
    return 2;
  }
}

}  // namespace smelter::cli
