// One generation job: a loaded service model, where its package goes, and how
// the run treats its files.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "private/model/api/api.h"

namespace smelter::cli {

class APIListings;

// One file of a package, rendered and formatted in memory.
struct RenderedFile {
  enum class State {
    kNone,      // the package has no such file
    kStopped,   // not rendered: the run was asked to stop first
    kRendered,  // `text` is the formatted file, to be written to `path`
    kFailed,    // `failure` is what rendering or formatting raised
  };
  State state = State::kNone;
  std::string path;
  std::string text;
  std::exception_ptr failure;
};

// The paths that a checking run would create, change or remove, gathered
// from every task and listed in order when the run ends.
class CheckList {
 public:
  void Add(std::string path) {
    std::lock_guard<std::mutex> lock(mu_);
    paths_.insert(std::move(path));
  }
  std::set<std::string> Take() {
    std::lock_guard<std::mutex> lock(mu_);
    return std::move(paths_);
  }

 private:
  std::mutex mu_;
  std::set<std::string> paths_;
};

struct GenerateInfo {
  std::unique_ptr<api::API> API;  // owned by the job, and so by its task
  std::string PackageDir;         // output directory of the service's package

  bool GoConventions = false;  // doc comments and file header in the current Go form
  bool Prune = false;          // remove the package's generated files that the task did not write
  // Why the package directory, or the interface directory, could not be
  // created (with Check: why its creation would fail); the first file to go
  // there fails with it.
  std::optional<std::string> PackageDirError, InterfaceDirError;
  // When set, the task writes nothing and creates nothing: the path of every
  // file whose content would be new or different (or, with Prune, removed)
  // goes to this list instead.
  std::shared_ptr<CheckList> Check;
  std::vector<std::string> Written;  // the files the task wrote (or compared), in order
  // With -api: the run's listings, which the package's listing joins once
  // its files are written (see api_listings.h).
  std::shared_ptr<APIListings> Listings;
  // The package's files, in the order of its table, when they were rendered
  // with the loading (see RenderServiceFiles); the task then only writes them
  // (and API holds only what names the package). Empty otherwise.
  std::vector<RenderedFile> Rendered;

  // The job stands for its model, which is only read once loaded.
  const api::API* operator->() const { return API.get(); }
  const api::API& operator*() const { return *API; }
};

}  // namespace smelter::cli
