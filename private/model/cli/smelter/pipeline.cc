#include "private/model/cli/smelter/pipeline.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include <sys/stat.h>

#include "private/model/cli/smelter/signals.h"
#include "private/model/cli/smelter/writer.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"

#include <oneapi/tbb/task_group.h>

namespace smelter::cli {
namespace {

// The indices of the `count` largest models (the definition and its
// documentation on disk), largest first; none with fewer than two models.
std::vector<size_t> LargestModels(const std::vector<std::string>& paths, size_t count) {
  if (count == 0 || paths.size() < 2) return {};
  std::vector<std::pair<uintmax_t, size_t>> sizes;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    uintmax_t size = 0;
    for (const std::string& file : {paths[i], CompanionPath(paths[i], "docs-2.json")}) {
      struct stat st;
      if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size += static_cast<uintmax_t>(st.st_size);
    }
    sizes.emplace_back(size, i);
  }
  count = std::min(count, sizes.size());
  std::partial_sort(
      sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(count), sizes.end(),
      [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  std::vector<size_t> out;
  for (size_t k = 0; k < count; ++k) out.push_back(sizes[k].second);
  return out;
}

}  // namespace

// The largest models take longest to read and render, and in path order
// they may come when the rest of the run is nearly done: they are read from
// the start, as tasks of their own, and wait there for their turn. Whichever
// comes first, that task or the model's turn, reads it. Nothing of a load
// is seen before its turn, so only the order of the work changes.
struct Pipeline::EarlyLoad {
  std::atomic<bool> begun{false};
  tbb::task_group group;
  LoadedService service;
};

Pipeline::Pipeline(const std::vector<std::string>& paths, const RunConfig& config, std::shared_ptr<CheckList> check,
                   std::shared_ptr<APIListings> listings, Tally& tally)
    : paths_(paths), config_(config), check_(std::move(check)), listings_(std::move(listings)), tally_(tally) {
  for (size_t i : LargestModels(paths_, util::Parallelism() / 2)) early_[i] = std::make_unique<EarlyLoad>();
}

Pipeline::~Pipeline() = default;

bool Pipeline::Halted() const { return stopped_.load() || StopSignal(); }

size_t Pipeline::Take(tbb::flow_control& fc) {
  while (next_ < paths_.size() && paths_[next_].empty()) ++next_;
  if (next_ == paths_.size() || Halted()) {
    fc.stop();
    return 0;
  }
  return next_++;
}

// Stopping, or after the failure that ends loading: not loaded. A model
// that loads has its files rendered at once, by the task that read it.
LoadedService Pipeline::Read(size_t i) {
  if (Halted()) return LoadedService{};
  return LoadService(
      paths_[i], config_, [this] { return Halted(); }, listings_.get());
}

Pipeline::Loaded Pipeline::LoadAndRender(size_t i) {
  auto it = early_.find(i);
  if (it == early_.end() || !it->second->begun.exchange(true)) {
    return Loaded{&paths_[i], std::make_shared<LoadedService>(Read(i))};
  }
  it->second->group.wait();
  return Loaded{&paths_[i], std::make_shared<LoadedService>(std::move(it->second->service))};
}

std::optional<std::string> Pipeline::Claim(const std::string& package, const std::string& path) {
  auto [it, fresh] = claimed_.emplace(package, path);
  if (fresh) return std::nullopt;
  return it->second;
}

Pipeline::Admitted Pipeline::Admit(Loaded loaded) {
  Admitted admitted;
  admitted.order = admitted_++;
  if (failure_ || StopSignal()) return admitted;  // a load after the failure or the stop: dropped
  HoldMessages hold(*admitted.messages);
  std::unique_ptr<GenerateInfo> job;
  try {
    job = FinishLoading(std::move(*loaded.service), config_, check_);
  } catch (const util::Failure& f) {
    failure_ = ReportText(f.what()) + ("\n" + util::FormatTrace(f.Trace()));
    stopped_ = true;
    return admitted;
  } catch (const std::exception& e) {
    failure_ = ReportText(e.what()) + std::string("\n");
    stopped_ = true;
    return admitted;
  }
  loaded.service.reset();
  if (!job) return admitted;
  job->Listings = listings_;
  const std::string& path = *loaded.path;
  const std::string& pkg = job->Id().name;
  tally_.packages.insert(pkg);
  if (std::optional<std::string> first = Claim(pkg, path)) {
    PrintError("smelter: " + util::MessageText(*first) + " and " + util::MessageText(path) + " both generate package " +
               util::MessageText(pkg) + "; skipping the second\n");
    ++tally_.skipped;
    return admitted;
  }
  ++tally_.started;
  admitted.path = loaded.path;
  admitted.job = std::move(job);
  return admitted;
}

void Pipeline::Write(Admitted admitted) {
  if (admitted.job) {
    HoldMessages hold(*admitted.messages);
    auto job = std::make_unique<GenerateInfo>(std::move(*admitted.job));
    admitted.job.reset();
    if (!WriteServiceFiles(std::move(job), *admitted.path)) ++tally_.failed;
  }
  Tell(admitted.order, std::move(admitted.messages));
}

void Pipeline::Tell(size_t order, std::shared_ptr<HeldMessages> messages) {
  std::lock_guard<std::mutex> lock(tellMutex_);
  waiting_.emplace(order, std::move(messages));
  for (auto it = waiting_.begin(); it != waiting_.end() && it->first == nextTold_;
       it = waiting_.erase(it), ++nextTold_) {
    it->second->Release();
  }
}

std::optional<std::string> Pipeline::Run() {
  const size_t inFlight = 2 * config_.jobs + 2;
  util::RunOnScheduler([&] {
    for (auto& [i, e] : early_) {
      EarlyLoad* load = e.get();
      const size_t index = i;
      load->group.run([this, load, index] {
        if (!load->begun.exchange(true)) load->service = Read(index);
      });
    }
    tbb::parallel_pipeline(
        inFlight, tbb::make_filter<void, size_t>(tbb::filter_mode::serial_in_order, [this](tbb::flow_control& fc) {
                    return Take(fc);
                  }) & tbb::make_filter<size_t, Loaded>(tbb::filter_mode::parallel, [this](size_t i) {
                    return LoadAndRender(i);
                  }) & tbb::make_filter<Loaded, Admitted>(tbb::filter_mode::serial_in_order, [this](Loaded loaded) {
                    return Admit(std::move(loaded));
                  }) & tbb::make_filter<Admitted, void>(tbb::filter_mode::parallel, [this](Admitted admitted) {
                    Write(std::move(admitted));
                  }));
    for (auto& entry : early_) entry.second->group.wait();
  });
  return failure_;
}

}  // namespace smelter::cli
