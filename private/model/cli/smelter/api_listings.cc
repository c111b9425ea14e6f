/*
 * Turns the formatted Go files of a package into one sorted listing of its exported features and
 * settles what that does to the listing on disk. Prepare and PrepareFor compute the new text and
 * its diff, touching none of the state shared between packages. Finish then writes the text and
 * records the diff in changes_ under mu_, and ChangesText renders what was recorded. Preparing has
 * to come before Finish, which replaces the old text that the diff is made against.
 */
#include "private/model/cli/smelter/api_listings.h"

#include <algorithm>
#include <utility>

#include "private/goapi/listing.h"
#include "private/model/api/api.h"
#include "private/model/cli/smelter/messages.h"
#include "private/model/cli/smelter/writer.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"

namespace smelter::cli {
namespace {

constexpr std::string_view kExceptionsFile = "except.txt";

// The file's text, or nothing when there is no such file.
std::optional<std::string> ReadIfThere(const std::string& path) {
  bool notExist = false;
  // Only a missing file counts as absent; any other stat error goes on to the read, so an
  // unreadable file is not mistaken for none.
  if (util::StatFile(path, &notExist) && notExist) return std::nullopt;
  return util::ReadFile(path);
}

}  // namespace

APIListings::APIListings(std::string dir, bool compat, std::set<std::string> exceptions, size_t pieceBytes)
    : dir_(std::move(dir)), compat_(compat), exceptions_(std::move(exceptions)), pieceBytes_(pieceBytes) {}

std::shared_ptr<APIListings> APIListings::ForOptions(const Options& opts) {
  if (opts.API.empty()) return nullptr;
  std::set<std::string> exceptions;
  if (opts.Compat) {
    if (std::optional<std::string> text = ReadIfThere(util::JoinPath(opts.API, kExceptionsFile))) {
      exceptions = goapi::ExceptionLines(*text);
    }
  }
  return std::make_shared<APIListings>(opts.API, opts.Compat, std::move(exceptions));
}

APIListings::Pending APIListings::Prepare(std::string_view package, const std::vector<Source>& files,
                                          std::vector<std::string> listed) const {
  // The files are read side by side, a large one in pieces, each piece into
  // its own listing text, after those listed already.
  struct Piece {
    size_t file;
    bool first;
    std::string_view text;
  };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::vector<std::string_view> parts = goapi::FilePieces(files[i].text, pieceBytes_);
    for (size_t k = 0; k < parts.size(); ++k) pieces.push_back({i, k == 0, parts[k]});
  }
  std::vector<std::string> texts = std::move(listed);
  const size_t first = texts.size();
  // Sized before the loop so that each task fills its own slot without a lock. With 2 texts listed
  // already and files cut into 3 and 1 pieces, first is 2 and pieces 0 to 3 fill slots 2 to 5.
  texts.resize(first + pieces.size());
  std::vector<std::optional<std::string>> errors(pieces.size());
  util::ParallelFor(pieces.size(), [&](size_t i) {
    const Piece& piece = pieces[i];
    std::vector<std::string> lines;
    errors[i] = goapi::AppendPieceFeatures(piece.text, piece.first, files[piece.file].importPath, lines);
    goapi::SortFeatures(lines);
    texts[first + i] = goapi::ListingText(lines);
  });
  // Checked in piece order after all tasks end, so the error reported does not depend on which
  // thread failed first.
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!errors[i]) continue;
    // The error as the whole file gives it, with the file's lines.
    const Source& file = files[pieces[i].file];
    std::vector<std::string> ignored;
    std::optional<std::string> error = goapi::AppendFileFeatures(file.text, file.importPath, ignored);
    throw util::Failure("list the API of " + util::MessageText(file.path) + ": " + error.value_or(*errors[i]));
  }
  Pending pending;
  pending.path = util::JoinPath(dir_, std::string(package) + ".txt");
  pending.text = goapi::MergeListingTexts(std::move(texts));
  // Without an old listing diff stays unset: a new package skips the -compat check and Finish
  // announces no change for it.
  if (std::optional<std::string> old = ReadIfThere(pending.path)) {
    if (*old == pending.text) {
      pending.diff = goapi::ListingDiff{};  // most runs change nothing
      return pending;
    }
    std::vector<std::string_view> before = goapi::ListingViews(*old);
    // The file on disk may have been edited out of order; the merged text is already sorted.
    goapi::SortFeatures(before);
    pending.diff = goapi::DiffListings(before, goapi::ListingViews(pending.text));
    if (compat_) {
      const std::vector<goapi::LostFeature> lost = goapi::LostFeatures(*pending.diff, exceptions_);
      // Raised before anything is written, so the old listing stays as the reference for the next
      // run.
      if (!lost.empty()) throw util::Failure(goapi::LostFeaturesReport(package, lost));
    }
  }
  return pending;
}

std::optional<APIListings::Pending> APIListings::PrepareFor(gen::Package& package) const {
  // Files listed as they were formatted give their features; the others
  // are read.
  std::vector<Source> sources;
  std::vector<std::string> listed;
  for (gen::RenderedFile& file : package.files) {
    if (file.state == gen::RenderedFile::State::kNone) continue;
    // One failed file gives up the whole listing, as a partial one would show that file's features
    // as removed.
    if (file.state != gen::RenderedFile::State::kRendered) return std::nullopt;
    if (file.package == gen::FilePackage::kServiceTest) continue;
    if (file.listing) {
      listed.push_back(std::move(*file.listing));
      // A moved-from optional still holds a value, so without the reset a later look would take
      // the emptied text for a listing.
      file.listing.reset();
    } else {
      sources.push_back({file.path, file.text, gen::ImportPathOf(package.id, file.package)});
    }
  }
  return Prepare(package.id.name, sources, std::move(listed));
}

void APIListings::Finish(GenerateInfo& job, const std::string& modelPath, Pending pending) {
  // A directory that cannot be made fails the write that follows, which says why.
  if (!job.Check) static_cast<void>(util::MakeDirs(dir_, 0775));
  // A failed write raises here, so the change is neither printed nor kept for the summary.
  Must(WriteGoFile(job, pending.path, pending.text));
  if (!pending.diff || pending.diff->Empty()) return;
  const std::string package = job.Id().name;
  const std::string line = "API " + package + ": " + std::to_string(pending.diff->added.size()) + " added, " +
                           std::to_string(pending.diff->removed.size()) + " removed\n";
  // A checking run's standard output is kept for the paths it lists.
  job.Check ? PrintError(line) : Print(line);
  std::lock_guard<std::mutex> lock(mu_);
  changes_.emplace_back(modelPath, goapi::PackageChanges{package, std::move(*pending.diff)});
}

std::string APIListings::ChangesText() {
  std::lock_guard<std::mutex> lock(mu_);
  // Packages finish in no fixed order; sorting by model path makes the summary repeatable.
  std::sort(changes_.begin(), changes_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<goapi::PackageChanges> packages;
  packages.reserve(changes_.size());
  for (const auto& entry : changes_) packages.push_back(entry.second);
  return goapi::ChangesMarkdown(packages);
}

std::optional<std::string> WriteAPIChanges(const Options& opts, APIListings* listings) {
  if (opts.Check || opts.Changes.empty() || listings == nullptr) return std::nullopt;
  // Written even when no change was kept, so an earlier run's summary does not linger.
  return util::WriteFileAtomic(opts.Changes, listings->ChangesText(), 0664);
}

}  // namespace smelter::cli
