// One generation job: a service package rendered in memory (no model: only
// what names it and its files), and how the run treats its files.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "private/goapi/compat.h"
#include "private/model/gen/package.h"

namespace smelter::cli {

class APIListings;

// A package's new API listing, made with its rendering, not yet written.
struct PendingListing {
  std::string path;                        // DIR/<package>.txt
  std::string text;                        // the new listing
  std::optional<goapi::ListingDiff> diff;  // against the one on disk; none when there was none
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
  // What names the package and its files, rendered and formatted in memory
  // with the loading, in the order of the package's table; the task only
  // writes them.
  gen::Package Package;

  bool Prune = false;  // remove the package's generated files that the task did not write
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
  // The package's listing, made with the loading (none when a file failed,
  // or without -api), or what making it raised (with -compat, a listing that
  // loses features): the package's failure before any file is written.
  std::optional<PendingListing> Listing;
  std::exception_ptr ListingFailure;

  const gen::PackageId& Id() const { return Package.id; }
};

}  // namespace smelter::cli
