#include "private/model/cli/smelter/driver.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "private/model/cli/smelter/discovery.h"
#include "private/model/cli/smelter/loader.h"
#include "private/model/cli/smelter/messages.h"
#include "private/model/cli/smelter/options.h"
#include "private/model/cli/smelter/pool.h"
#include "private/model/cli/smelter/task.h"
#include "private/util/parallel.h"

#include <oneapi/tbb/parallel_pipeline.h>

namespace smelter::cli {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Loads the services in path order and hands each to its generation as soon
// as it is loaded, as one pipeline on the scheduler: the next few models are
// read and normalised ahead as parallel tasks; everything a load does that
// can be seen (its status lines, its failure, the filter, the directories,
// the start of its generation) happens in a stage that takes the services
// one after the other, in path order; packages are then generated as
// parallel tasks. At most `inFlight` services are between reading and the
// end of their generation, which bounds the models held at once. Returns the
// text of a loading failure, which stops the loading; generations already
// started still run to their end, and loads running ahead are dropped.
std::optional<std::string> LoadAndGenerate(const std::vector<std::string>& paths, const Options& opts,
                                           size_t inFlight) {
  struct Loaded {
    const std::string* path = nullptr;
    std::shared_ptr<LoadedService> service;
  };
  struct Started {
    const std::string* path = nullptr;
    std::shared_ptr<generateInfo> job;
  };
  std::optional<std::string> failure;
  std::atomic<bool> stopped{false};
  size_t next = 0;
  // Package name -> the model path that claimed it. Two tasks writing one
  // package directory could interleave files, so the second one is dropped.
  std::map<std::string, std::string> claimed;

  auto take = [&](tbb::flow_control& fc) -> size_t {
    while (next < paths.size() && paths[next].empty()) ++next;
    if (next == paths.size() || stopped.load()) {
      fc.stop();
      return 0;
    }
    return next++;
  };
  auto load = [&](size_t i) { return Loaded{&paths[i], std::make_shared<LoadedService>(loadService(paths[i]))}; };
  auto finish = [&](Loaded loaded) -> Started {
    if (failure) return {};  // a load after the failure: dropped
    std::unique_ptr<generateInfo> job;
    try {
      job = finishLoading(std::move(*loaded.service), opts.Path);
    } catch (const std::exception& e) {
      failure = e.what();
      stopped = true;
      return {};
    }
    loaded.service.reset();
    if (!job) return {};
    const std::string& path = *loaded.path;
    std::string pkg = job->API->PackageName();
    auto [it, fresh] = claimed.emplace(pkg, path);
    if (!fresh) {
      PrintError("smelter: " + it->second + " and " + path + " both generate package " + pkg +
                 "; skipping the second\n");
      return {};
    }
    return Started{loaded.path, std::move(job)};
  };
  auto generate = [](Started started) {
    if (!started.job) return;
    auto job = std::make_unique<generateInfo>(std::move(*started.job));
    started.job.reset();
    writeServiceFiles(std::move(job), *started.path);
  };

  util::RunOnScheduler([&] {
    tbb::parallel_pipeline(inFlight,
                           tbb::make_filter<void, size_t>(tbb::filter_mode::serial_in_order, take) &
                               tbb::make_filter<size_t, Loaded>(tbb::filter_mode::parallel, load) &
                               tbb::make_filter<Loaded, Started>(tbb::filter_mode::serial_in_order, finish) &
                               tbb::make_filter<Started, void>(tbb::filter_mode::parallel, generate));
  });
  return failure;
}

int RunChecked(int argc, char** argv) {
  ParsedArgs parsed = ParseOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!parsed.ok) {
    PrintError(parsed.diagnostics);
    return 2;
  }

  std::vector<std::string> paths = ExpandArgs(parsed.paths);
  if (std::optional<std::string> name = UnsupportedService(Env("SERVICES"))) {
    Print("Service " + *name + " is not supported\n");
    return 1;
  }
  SortAndDeduplicate(paths);

  // Besides the models being generated, about as many again are read ahead
  // or wait for their generation; beyond that the reading pauses.
  const size_t jobs = WorkerCount(std::getenv("SMELTER_JOBS"));
  util::StartScheduler(static_cast<unsigned>(jobs));
  std::optional<std::string> failure = LoadAndGenerate(paths, parsed.options, 2 * jobs + 2);
  if (failure) {
    PrintError(*failure + "\n");
    return 2;
  }
  return 0;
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
