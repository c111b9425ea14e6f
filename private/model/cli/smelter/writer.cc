#include "private/model/cli/smelter/writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "private/model/cli/smelter/api_listings.h"
#include "private/model/cli/smelter/messages.h"
#include "private/model/cli/smelter/signals.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"

namespace smelter::cli {
namespace {

// The file a task is working on, for reports of failures that carry no trace
// of their own (anything that is not a util::Failure). Left set when an
// exception unwinds through the file's scope, so the task's handler sees it.
thread_local const char* t_currentFile = nullptr;

class CurrentFile {
 public:
  explicit CurrentFile(const char* name)
      : frame_(name), previous_(t_currentFile), unwinding_(std::uncaught_exceptions()) {
    t_currentFile = name;
  }
  ~CurrentFile() {
    if (std::uncaught_exceptions() == unwinding_) t_currentFile = previous_;
  }

 private:
  util::TraceFrame frame_;
  const char* previous_;
  int unwinding_;
};

std::vector<std::string> CurrentFileTrace() {
  if (t_currentFile == nullptr) return {};
  return {t_currentFile};
}

// What keeps this process from removing a file from an existing directory:
// the error of the step that would fail, naming the file. Nothing when the
// directory does not exist.
std::optional<std::string> RemovalRefused(const std::string& file) {
  const std::string dir = util::DirName(file);
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || ::access(dir.c_str(), W_OK | X_OK) == 0) return std::nullopt;
  return "remove " + util::MessageText(file) + ": " + util::ErrnoText(errno);
}

void PruneStale(GenerateInfo& job) {
  const std::string dirs[] = {job.Id().dir, util::JoinPath(job.Id().dir, job.Id().interfaceName)};
  for (const std::string& dir : dirs) {
    for (std::string_view name : gen::PackageFileNames()) {
      const std::string path = util::JoinPath(dir, name);
      if (std::find(job.Written.begin(), job.Written.end(), path) != job.Written.end()) continue;
      if (!IsGeneratedFile(path)) continue;
      if (job.Check) {
        Must(RemovalRefused(path));
        job.Check->Add(path);
        continue;
      }
      if (::unlink(path.c_str()) != 0) {
        throw util::Failure("remove " + util::MessageText(path) + ": " + util::ErrnoText(errno));
      }
      Print("Removed " + util::MessageText(path) + "\n");
    }
  }
}

void Report(const std::string& filename, std::string_view text, const std::vector<std::string>& trace) {
  std::string msg = "Error generating " + util::MessageText(filename) + "\n";
  msg += ReportText(text);
  msg += "\n";
  msg += util::FormatTrace(trace);
  msg += "\n";
  PrintError(msg);
}

}  // namespace

std::optional<std::string> WriteGoFile(GenerateInfo& job, const std::string& file, std::string_view formatted) {
  job.Written.push_back(file);
  if (job.Check) {
    bool changes = false;
    if (std::optional<std::string> refused = util::WriteFileAtomicDryRun(file, formatted, &changes)) return refused;
    if (changes) job.Check->Add(file);
    return std::nullopt;
  }
  return util::WriteFileAtomic(file, formatted, 0664);
}

namespace {

// The kind of the entry, not following a link (0 when it cannot be queried).
mode_t KindAt(int dirFd, const std::string& name) {
  struct stat st;
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Whether the entry is a regular file (not a link) whose first line is one of
// the banners; nothing but a regular file is opened.
bool GeneratedAt(int dirFd, const std::string& name) {
  if (KindAt(dirFd, name) != S_IFREG) return false;
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  size_t longest = 0;
  for (std::string_view banner : gen::kBanners) longest = std::max(longest, banner.size());
  std::string head(longest + 1, '\0');
  size_t got = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    while (got < head.size()) {
      const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  head.resize(got);
  const size_t eol = head.find('\n');
  if (eol == std::string::npos && got > longest) return false;
  const std::string_view first = std::string_view(head).substr(0, eol);
  return std::find(std::begin(gen::kBanners), std::end(gen::kBanners), first) != std::end(gen::kBanners);
}

// A directory opened below an open one, never through a link; -1 otherwise.
int OpenDirAt(int dirFd, const std::string& name) {
  return ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool IsPackageFileName(std::string_view name) {
  const std::vector<std::string_view>& names = gen::PackageFileNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void ReportRemoval(const std::string& path, int err) {
  PrintError("smelter: remove " + util::MessageText(path) + ": " + util::ErrnoText(err) + "\n");
}

// A generated file of a package directory that is to go.
struct Removal {
  std::string path;  // as listed and reported
  bool inInterface;  // in the interface directory, else in the package's
  std::string name;
};

// A package directory below root, opened, and what of it is to go.
struct RemovedPackage {
  std::string path;  // root/name
  std::string name;
  std::string iface;  // the interface directory's name
  std::optional<Fd> dir, ifaceDir;
  std::vector<Removal> files;  // in path order
};

// The generated files of the package directory when it holds nothing else
// (and at most its interface directory, holding only its generated
// interface.go); nothing when anything else keeps it.
bool CollectRemovals(RemovedPackage& p) {
  std::optional<std::vector<std::string>> entries = util::DirectoryNames(p.dir->Get());
  if (!entries) return false;
  for (const std::string& entry : *entries) {
    if (IsPackageFileName(entry) && GeneratedAt(p.dir->Get(), entry)) {
      p.files.push_back({util::JoinPath(p.path, entry), false, entry});
      continue;
    }
    if (entry != p.iface || KindAt(p.dir->Get(), entry) != S_IFDIR) return false;
    p.ifaceDir.emplace(OpenDirAt(p.dir->Get(), entry));
    if (p.ifaceDir->Get() < 0) return false;
    std::optional<std::vector<std::string>> inner = util::DirectoryNames(p.ifaceDir->Get());
    if (!inner || inner->size() != 1 || inner->front() != "interface.go" ||
        !GeneratedAt(p.ifaceDir->Get(), "interface.go")) {
      return false;
    }
    p.files.push_back({util::JoinPath(util::JoinPath(p.path, p.iface), "interface.go"), true, "interface.go"});
  }
  std::sort(p.files.begin(), p.files.end(), [](const Removal& a, const Removal& b) { return a.path < b.path; });
  return !p.files.empty();
}

// Removes the files, then the emptied directories; with check, removes
// nothing but meets what the removals would (a directory this process may not
// change) and lists the files. False when a step fails (or would).
bool Remove(int rootFd, const RemovedPackage& p, CheckList* check) {
  auto step = [&](int dirFd, const std::string& name, const std::string& path, bool dir) {
    if (check ? ::faccessat(dirFd, ".", W_OK | X_OK, 0) != 0
              : ::unlinkat(dirFd, name.c_str(), dir ? AT_REMOVEDIR : 0) != 0) {
      ReportRemoval(path, errno);
      return false;
    }
    if (dir) return true;
    check ? check->Add(path) : Print("Removed " + util::MessageText(path) + "\n");
    return true;
  };
  for (const Removal& file : p.files) {
    if (!step(file.inInterface ? p.ifaceDir->Get() : p.dir->Get(), file.name, file.path, false)) return false;
  }
  if (p.ifaceDir && !step(p.dir->Get(), p.iface, util::JoinPath(p.path, p.iface), true)) return false;
  return step(rootFd, p.name, p.path, true);
}

// One package directory below root: removed (or listed) when it holds only
// generated files; false when a removal failed.
bool PruneRemovedPackage(int rootFd, const std::string& root, const std::string& name, CheckList* check) {
  RemovedPackage p;
  p.path = util::JoinPath(root, name);
  p.name = name;
  p.iface = name + "iface";
  p.dir.emplace(OpenDirAt(rootFd, name));
  if (p.dir->Get() < 0 || !CollectRemovals(p)) return true;
  return Remove(rootFd, p, check);
}

}  // namespace

bool IsGeneratedFile(const std::string& path) { return GeneratedAt(AT_FDCWD, path); }

bool PruneRemovedPackages(const std::string& root, const std::set<std::string>& keep, CheckList* check) {
  Fd rootDir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (rootDir.Get() < 0) return true;  // nothing there
  std::optional<std::vector<std::string>> entries = util::DirectoryNames(rootDir.Get());
  if (!entries) return true;
  bool ok = true;
  for (const std::string& name : *entries) {
    if (StopSignal()) break;  // asked to stop: no further directory is begun
    if (keep.count(name) || KindAt(rootDir.Get(), name) != S_IFDIR) continue;
    if (!PruneRemovedPackage(rootDir.Get(), root, name, check)) ok = false;
  }
  return ok;
}

void Must(const std::optional<std::string>& err) {
  if (err) throw util::Failure(*err);
}

bool WriteServiceFiles(std::unique_ptr<GenerateInfo> job, const std::string& filename) {
  t_currentFile = nullptr;
  bool ok = false;
  try {
    const gen::PackageId& id = job->Id();
    if (!gen::IsPackageName(id.name)) {
      throw util::Failure("package name " + util::GoQuote(id.name) + " is not a Go identifier");
    }
    // Asked to stop (SIGTERM, SIGINT): no new file is started; the one being
    // written is finished. A checking run keeps standard output for the paths
    // it lists.
    if (!StopSignal()) {
      const std::string progress = "Generating " + id.name + " (" + util::MessageText(id.version) + ")...\n";
      job->Check ? PrintError(progress) : Print(progress);
    }
    // The files are written one after the other, in table order, as long as
    // the run is not asked to stop. The first file that failed ends the task
    // with its failure: the files before it are written, none after it.
    // With -compat, a listing that would lose features fails the package
    // before any of its files is written.
    std::optional<PendingListing> listing;
    if (job->Listings) {
      if (job->ListingFailure) std::rethrow_exception(job->ListingFailure);
      listing = std::move(job->Listing);
    }
    bool complete = true;
    for (gen::RenderedFile& file : job->Package.files) {
      if (StopSignal() || file.state == gen::RenderedFile::State::kStopped) {
        complete = false;
        break;
      }
      if (file.state == gen::RenderedFile::State::kNone) continue;
      // The file's frame covers its writing, and names it in the report of a
      // failure that carries no trace of its own.
      CurrentFile frame(file.name.data());
      if (file.failure) std::rethrow_exception(file.failure);
      Must(file.package == gen::FilePackage::kInterface ? job->InterfaceDirError : job->PackageDirError);
      Must(WriteGoFile(*job, file.path, file.text));
      file.text = std::string();
    }
    if (complete && listing) job->Listings->Finish(*job, filename, std::move(*listing));
    if (complete && job->Prune) PruneStale(*job);
    ok = true;
  } catch (const util::Failure& f) {
    Report(filename, f.what(), f.Trace());
  } catch (const std::exception& e) {
    // Not raised through the model's failure type (out of memory, a library
    // error): the frames are gone, but the file being worked on is known.
    Report(filename, e.what(), CurrentFileTrace());
  } catch (...) {
    Report(filename, "unknown failure", CurrentFileTrace());
  }
  t_currentFile = nullptr;
  job.reset();
  return ok;
}

}  // namespace smelter::cli
