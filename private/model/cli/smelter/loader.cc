#include "private/model/cli/smelter/loader.h"

#include <optional>
#include <string>

#include "private/model/cli/smelter/discovery.h"
#include "private/model/cli/smelter/messages.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"

namespace smelter::cli {
namespace {

constexpr std::string_view kModelName = "api-2.json";

// The companion files, in the order they are attached; whether a run tells
// that the file is missing; how it is attached.
struct Companion {
  std::string_view name;
  bool expected;
  void (api::API::*attach)(const std::string&);
};
constexpr Companion kCompanions[] = {
    {"paginators-1.json", false, &api::API::AttachPaginators},
    {"docs-2.json", true, &api::API::AttachDocs},
    {"waiters-2.json", false, &api::API::AttachWaiters},
};

}  // namespace

std::string CompanionPath(std::string_view modelFile, std::string_view companionName) {
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t at = modelFile.find(kModelName, start);
    if (at == std::string_view::npos) break;
    out.append(modelFile.substr(start, at - start));
    out.append(companionName);
    start = at + kModelName.size();
  }
  out.append(modelFile.substr(start));
  return out;
}

void AttachCompanions(api::API& a, const std::string& modelFile, const CompanionFailed& failed) {
  for (const Companion& c : kCompanions) {
    const std::string path = CompanionPath(modelFile, c.name);
    bool notExist = false;
    if (std::optional<std::string> err = util::StatFile(path, &notExist)) {
      if (!notExist || c.expected) failed(c.name, path, *err, notExist);
      continue;
    }
    (a.*c.attach)(path);
  }
}

namespace {

// The package's listing, made on the loading thread, or what making it raised.
void PrepareListing(LoadedService& loaded, const APIListings& listings) {
  try {
    loaded.listing = listings.PrepareFor(*loaded.package);
  } catch (...) {
    loaded.listingFailure = std::current_exception();
  }
}

}  // namespace

LoadedService LoadService(const std::string& modelFile, const RunConfig& config, const std::function<bool()>& halted,
                          const APIListings* listings) {
  LoadedService out;
  try {
    auto a = std::make_unique<api::API>();
    a->Attach(modelFile);
    // Asking for the name now also fixes the struct name before anything
    // else can change the metadata.
    if (excludeServices.count(a->PackageName())) return out;

    // A failed status query is told ("<name> error: stat <path>: <reason>").
    AttachCompanions(*a, modelFile, [&](std::string_view name, const std::string&, const std::string& err, bool) {
      out.statusLines.append(name);
      out.statusLines += " error: ";
      out.statusLines += err;
      out.statusLines += '\n';
    });

    a->Setup();
    const gen::PackageOptions opts = config.PackageOptions();
    const std::string pkg = a->PackageName();
    if (!halted() && config.Selects(pkg) && gen::IsPackageName(pkg)) {
      out.package = gen::RenderPackage(*a, opts, halted);
      if (listings != nullptr) PrepareListing(out, *listings);
    } else {
      out.package = gen::Package{gen::IdentifyPackage(*a, opts), {}};
    }
    // The model goes here, on the thread that built it: freeing its many
    // small records from another thread, while this one allocates for the
    // next model, has both threads queue on the allocator's lock.
  } catch (const util::Failure& f) {
    out.failure = f;
  } catch (const std::exception& e) {
    out.failure.emplace(e.what(), std::vector<std::string>{});
  } catch (...) {
    out.failure.emplace("unknown failure while loading " + modelFile, std::vector<std::string>{});
  }
  return out;
}

std::unique_ptr<GenerateInfo> FinishLoading(LoadedService loaded, const RunConfig& config,
                                            std::shared_ptr<CheckList> check) {
  if (!loaded.statusLines.empty()) check ? PrintError(loaded.statusLines) : Print(loaded.statusLines);
  if (loaded.failure) throw *loaded.failure;
  if (!loaded.package || !config.Selects(loaded.package->id.name)) return nullptr;

  auto job = std::make_unique<GenerateInfo>();
  job->Package = std::move(*loaded.package);
  job->Listing = std::move(loaded.listing);
  job->ListingFailure = std::move(loaded.listingFailure);
  job->Prune = config.options.Prune || config.options.PruneAll;
  job->Check = std::move(check);
  const gen::PackageId& id = job->Id();
  if (gen::IsPackageName(id.name)) {
    // A directory that cannot be created is not reported here: the task's
    // first file in it fails with the step that failed and the system's
    // reason ("mkdir <dir>: <reason>"), and that is the package's one failure
    // report. The files of a directory that could be created are still
    // written. A checking run creates nothing and finds out what the creation
    // would meet.
    const bool dryRun = job->Check != nullptr;
    job->PackageDirError = util::CreateDirs(id.dir, dryRun);
    job->InterfaceDirError = util::CreateDirs(util::JoinPath(id.dir, id.interfaceName), dryRun);
  }
  return job;
}

}  // namespace smelter::cli
