#include "private/model/cli/smelter/driver.h"

#include <cstdlib>
#include <deque>
#include <future>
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

namespace smelter::cli {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Loads the services in path order and hands each to a task as soon as it is
// loaded. The reading and normalising of the next few models runs ahead on
// the loader threads; everything a load does that can be seen (its status
// lines, its failure, the filter, the directories, the start of its task)
// still happens here, one service after the other, in path order. Returns
// the text of a loading failure, which stops the loading; tasks already
// started still run to their end.
std::optional<std::string> LoadAndStart(const std::vector<std::string>& paths, const Options& opts,
                                        WorkerPool& pool, WorkerPool& loaders) {
  struct Ahead {
    const std::string* path;
    std::future<LoadedService> loaded;
  };
  std::deque<Ahead> window;
  size_t next = 0;
  const size_t depth = 4 * loaders.workers();
  auto readAhead = [&] {
    for (; next < paths.size() && window.size() < depth; ++next) {
      if (paths[next].empty()) continue;
      auto promise = std::make_shared<std::promise<LoadedService>>();
      window.push_back({&paths[next], promise->get_future()});
      loaders.Submit(MakeWork([promise, path = paths[next]] { promise->set_value(loadService(path)); }));
    }
  };

  // Package name -> the model path that claimed it. Two tasks writing one
  // package directory could interleave files, so the second one is dropped.
  std::map<std::string, std::string> claimed;
  readAhead();
  while (!window.empty()) {
    const std::string& path = *window.front().path;
    LoadedService loaded = window.front().loaded.get();
    window.pop_front();
    readAhead();
    std::unique_ptr<generateInfo> job;
    try {
      job = finishLoading(std::move(loaded), opts.Path);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    if (!job) continue;
    job->GoConventions = opts.GoConventions;
    std::string pkg = job->API->PackageName();
    auto [it, fresh] = claimed.emplace(pkg, path);
    if (!fresh) {
      PrintError("smelter: " + it->second + " and " + path + " both generate package " + pkg +
                 "; skipping the second\n");
      continue;
    }
    pool.Submit(MakeWork([job = std::move(job), path]() mutable { writeServiceFiles(std::move(job), path); }));
  }
  return std::nullopt;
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

  // A few models may wait for a worker; beyond that the loading pauses, so
  // memory holds about two models per worker at most.
  const size_t workers = WorkerCount(std::getenv("SMELTER_JOBS"));
  util::SetParallelism(static_cast<unsigned>(workers));  // a large file's pieces share the same limit
  WorkerPool pool(workers, 2 * workers);
  std::optional<std::string> failure;
  {
    WorkerPool loaders(workers);
    failure = LoadAndStart(paths, parsed.options, pool, loaders);
  }  // loads still running ahead of a failure end here, unused
  pool.Wait();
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
