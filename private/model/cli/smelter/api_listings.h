// The run's API listings (-api DIR, -compat, -changes FILE): the exported
// API of each generated package, listed as its files were formatted (or
// read from a formatted file where that could not be done), compared
// with the listing on disk before that one is replaced, written like every
// output file, and gathered into the run's summary of changes.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "private/goapi/compat.h"
#include "private/model/cli/smelter/job.h"
#include "private/model/cli/smelter/options.h"
#include "private/util/gofmt.h"

namespace smelter::cli {

class APIListings {
 public:
  // One formatted file of a package and the import path of its package.
  struct Source {
    std::string path;  // where it goes, for messages
    std::string_view text;
    std::string importPath;
  };
  using Pending = PendingListing;

  // A file of at least twice pieceBytes is listed in pieces of about that
  // size, side by side (goapi::FilePieces); zero lists every file whole.
  APIListings(std::string dir, bool compat, std::set<std::string> exceptions,
              size_t pieceBytes = util::kFormatPieceBytes);

  // For the options: none without -api. With -compat, reads DIR/except.txt
  // when there is one; raises a Failure when it cannot be read.
  static std::shared_ptr<APIListings> ForOptions(const Options& opts);

  // The package's listing from its files and the listing texts of files
  // listed already (goapi::ListingText of sorted lines), and what it does to
  // the one on disk, read now. With -compat, a listing that loses lines that
  // the exceptions do not allow raises a Failure naming each of them. Prints
  // and writes nothing.
  Pending Prepare(std::string_view package, const std::vector<Source>& files,
                  std::vector<std::string> listed = {}) const;
  // The same for a rendered package, from its files but the tests (the
  // listings of those listed as they were formatted, taken out of them);
  // none when a file failed or was not rendered (the package then leaves
  // its listing alone).
  std::optional<Pending> PrepareFor(gen::Package& package) const;

  // Once the package's files are written: writes the listing (with -check,
  // compares it, see WriteGoFile), raising a Failure when it cannot be
  // written; then prints "API <package>: <A> added, <R> removed" when it
  // changed, and keeps the change for the summary, under the model's path.
  void Finish(GenerateInfo& job, const std::string& modelPath, Pending pending);

  // The summary of the changes kept, packages in model path order.
  std::string ChangesText();

 private:
  const std::string dir_;
  const bool compat_;
  const std::set<std::string> exceptions_;
  const size_t pieceBytes_;
  std::mutex mu_;
  std::vector<std::pair<std::string, goapi::PackageChanges>> changes_;  // (model path, changes)
};

// Writes the run's summary of API changes to opts.Changes, whole or not at
// all, unless the run checks or has no such file; the error text when it
// cannot be written.
std::optional<std::string> WriteAPIChanges(const Options& opts, APIListings* listings);

}  // namespace smelter::cli
