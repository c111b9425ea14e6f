#include "private/util/fileutil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::util {

std::string ErrnoText(int err) {
  std::string s = std::strerror(err);
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view el = path.substr(i, j - i);
    if (el.empty() || el == ".") {
      // skip
    } else if (el == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(el);
      }
    } else {
      parts.push_back(el);
    }
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += '/';
    out.append(parts[k]);
  }
  return out.empty() ? "." : out;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return b.empty() ? "" : CleanPath(b);
  if (b.empty()) return CleanPath(a);
  std::string s(a);
  s += '/';
  s.append(b);
  return CleanPath(s);
}

std::string DirName(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return CleanPath(path.substr(0, slash + 1));
}

namespace {

// What may be read: regular files, and directories (their read fails).
// Anything else may block on opening or reading (a FIFO, a terminal) or never
// end (a device), so it is refused without being read.
bool Readable(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

Failure NotRegular(const std::string& path) { return Failure("open " + MessageText(path) + ": not a regular file"); }

std::atomic<bool (*)()> g_stopCheck{nullptr};

bool StopRequested() {
  bool (*check)() = g_stopCheck.load();
  return check != nullptr && check();
}

}  // namespace

void SetStopCheck(bool (*stopRequested)()) { g_stopCheck.store(stopRequested); }

std::string ReadFile(const std::string& path) {
  // The status first, so that a device is never opened (opening one can have
  // effects of its own); a file that can't be queried gets its open error.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !Readable(st)) throw NotRegular(path);
  // Without blocking: the file may have been replaced by a FIFO meanwhile, and
  // a pseudo-file that would wait for data fails instead (a regular file on
  // disk does not heed the flag).
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw Failure("open " + MessageText(path) + ": " + ErrnoText(errno));
  if (::fstat(fd, &st) != 0 || !Readable(st)) {
    ::close(fd);
    throw NotRegular(path);
  }
  auto fail = [&](const std::string& reason) {
    ::close(fd);
    return Failure("read " + MessageText(path) + ": " + reason);
  };
  // Read up to the reported size and one byte more, which must not come.
  const size_t size = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  std::string data(size + 1, '\0');
  size_t got = 0;
  while (got < data.size()) {
    ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR && !StopRequested()) continue;
      throw fail(errno == EINTR ? "interrupted" : ErrnoText(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > size) throw fail("the file holds more than its reported size");
  ::close(fd);
  data.resize(got);
  return data;
}

std::optional<std::string> StatFile(const std::string& path, bool* notExist) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return std::nullopt;
  int err = errno;
  if (notExist) *notExist = (err == ENOENT);
  return "stat " + MessageText(path) + ": " + ErrnoText(err);
}

bool MakeDirs(const std::string& path, mode_t mode) { return !CreateDirs(path, false, mode); }

std::optional<std::string> CreateDirs(const std::string& path, bool dryRun, mode_t mode) {
  const std::string p = CleanPath(path);
  auto failed = [](const std::string& element, int err) {
    return "mkdir " + MessageText(element) + ": " + ErrnoText(err);
  };
  // Each element from the top: one that is a directory (or a link to one) is
  // passed; the first that is not is made, and so is every one below it, as
  // mkdir -p does.
  size_t at = p.front() == '/' ? 1 : 0;
  while (at <= p.size()) {
    size_t slash = p.find('/', at);
    if (slash == std::string::npos) slash = p.size();
    const std::string element = p.substr(0, slash);
    at = slash + 1;
    if (element.empty() || element == "." || element == ".." || element.ends_with("/..")) continue;
    struct stat st {};
    if (::stat(element.c_str(), &st) == 0) {
      // A file above the last element: the element below it is the one that
      // cannot be made ("not a directory").
      if (S_ISDIR(st.st_mode) || slash < p.size()) continue;
    }
    if (!dryRun) {
      if (::mkdir(element.c_str(), mode) == 0) continue;
      const int err = errno;
      if (err == EEXIST && ::stat(element.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;  // made meanwhile
      return failed(element, err);
    }
    const int err = errno;
    if (::lstat(element.c_str(), &st) == 0) return failed(element, EEXIST);  // a file, or a dangling link
    if (err != ENOENT) return failed(element, err);
    // Missing: made when its parent lets this process add to it; then so is
    // everything below.
    if (::access(DirName(element).c_str(), W_OK | X_OK) != 0) return failed(element, errno);
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> DirectoryNames(int dirFd) {
  const int fd = ::dup(dirFd);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  ::rewinddir(dir);  // the duplicate shares the offset of the descriptor
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The marks of named temporaries. A slot's path is written only while the
// slot is taken and not live; the sweep reads it only while live. Once the
// sweep has begun no slot is filled again, so it never reads a path that is
// being written.
struct TempSlot {
  std::atomic<bool> taken{false};
  std::atomic<bool> live{false};
  char path[4096];
};
constexpr int kTempSlots = 256;
TempSlot g_tempSlots[kTempSlots];
std::atomic<bool> g_sweeping{false};

// Writes that are between giving their file a temporary name and renaming it
// (or removing it). A write enters only while no sweep has begun; the sweep
// waits for those inside to leave, so no temporary name can appear after it.
// The stop signals are blocked on the writing thread meanwhile, so the sweep
// never runs on a thread that it waits for.
std::atomic<int> g_naming{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "used from a signal handler");

class NamingWindow {
 public:
  NamingWindow() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stops, &saved_);
    g_naming.fetch_add(1);
    open_ = !g_sweeping.load();
  }
  ~NamingWindow() {
    g_naming.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  NamingWindow(const NamingWindow&) = delete;
  NamingWindow& operator=(const NamingWindow&) = delete;
  // False once the process is ending: the write must not name its file.
  bool Open() const { return open_; }

 private:
  sigset_t saved_;
  bool open_ = false;
};

}  // namespace

void InFlightTemporary::Set(const std::string& path) {
  Clear();
  if (path.size() >= sizeof g_tempSlots[0].path) return;
  for (int i = 0; i < kTempSlots; ++i) {
    bool free = false;
    if (!g_tempSlots[i].taken.compare_exchange_strong(free, true)) continue;
    if (g_sweeping.load()) {
      g_tempSlots[i].taken.store(false);
      return;
    }
    std::memcpy(g_tempSlots[i].path, path.c_str(), path.size() + 1);
    g_tempSlots[i].live.store(true);
    slot_ = i;
    return;
  }
}

void InFlightTemporary::Clear() {
  if (slot_ < 0) return;
  g_tempSlots[slot_].live.store(false);
  g_tempSlots[slot_].taken.store(false);
  slot_ = -1;
}

void RemoveTemporariesInFlight() {
  g_sweeping.store(true);
  // A write inside its naming window renames or removes its temporary within
  // moments; wait for that (bounded, for a write stuck in the kernel), then
  // remove whatever is still marked.
  const struct timespec step = {0, 200 * 1000};
  for (int i = 0; i < 10000 && g_naming.load() > 0; ++i) ::nanosleep(&step, nullptr);
  for (TempSlot& s : g_tempSlots) {
    if (s.live.load()) ::unlink(s.path);
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

namespace {

// A name beside the target that no other writer uses at the same time.
std::string TempNameFor(const std::string& path) {
  static std::atomic<unsigned long> counter{0};
  std::string dir = DirName(path);
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return JoinPath(dir, "." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
}

// The process id of a temporary name's rest "<pid>-<n>" (both decimal, no
// sign), or -1 when the rest is not of that form.
long TempOwner(std::string_view rest) {
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash > 10 || dash + 1 == rest.size()) return -1;
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1))) return -1;
  return std::stol(std::string(rest.substr(0, dash)));
}

bool ProcessRuns(long pid) {
  if (pid <= 0 || pid > 0x7fffffff) return false;
  if (pid == ::getpid()) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The names in the directory that may be temporaries of one of its files
// (".<name>.tmp-<rest>").
std::vector<std::string> TemporaryCandidates(const std::string& dirPath) {
  std::vector<std::string> out;
  const int fd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return out;
  for (std::string& name : DirectoryNames(fd).value_or(std::vector<std::string>())) {
    if (name.starts_with('.') && name.find(".tmp-") != std::string_view::npos) out.push_back(std::move(name));
  }
  ::close(fd);
  return out;
}

// With a ScanEachDirectoryOnce alive: directory -> the candidates its one
// scan found that no write has taken yet.
std::mutex g_scanMutex;
int g_scanOnce = 0;
std::map<std::string, std::vector<std::string>> g_scanned;

// The candidates of the directory that are temporaries of the target.
std::vector<std::string> TemporariesOf(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  {
    std::lock_guard<std::mutex> lock(g_scanMutex);
    if (g_scanOnce > 0) {
      auto [it, fresh] = g_scanned.try_emplace(dir);
      if (fresh) it->second = TemporaryCandidates(dir);
      std::vector<std::string>& left = it->second;
      auto mine = std::stable_partition(left.begin(), left.end(),
                                        [&](const std::string& name) { return !name.starts_with(prefix); });
      names.assign(std::make_move_iterator(mine), std::make_move_iterator(left.end()));
      left.erase(mine, left.end());
      return names;
    }
  }
  for (std::string& name : TemporaryCandidates(dir)) {
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  return names;
}

// Removes the temporaries of the target left by processes that are gone.
void RemoveStaleTemporaries(const std::string& path) {
  size_t slash = path.rfind('/');
  const std::string prefix = "." + (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  const std::string dir = DirName(path);
  for (const std::string& name : TemporariesOf(dir, prefix)) {
    long owner = TempOwner(std::string_view(name).substr(prefix.size()));
    if (owner < 0 || ProcessRuns(owner)) continue;
    const std::string file = JoinPath(dir, name);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    ::unlink(file.c_str());
  }
}

std::optional<std::string> Failed(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + MessageText(path) + ": " + ErrnoText(err);
}

// Closes the complete temporary file and renames it over the target; on any
// failure the temporary file is removed.
std::optional<std::string> CloseAndRename(int fd, const std::string& tmp, const std::string& path) {
  const char* op = nullptr;
  // Linux releases the descriptor even when a signal interrupts the close,
  // and the data of a local file is in by then.
  if (::close(fd) != 0 && errno != EINTR) {
    op = "close";
  } else if (::rename(tmp.c_str(), path.c_str()) != 0) {
    op = "rename";
  }
  if (op == nullptr) return std::nullopt;
  int err = errno;
  ::unlink(tmp.c_str());
  return Failed(op, path, err);
}

// Fallback for file systems without anonymous files: a named temporary file,
// renamed over the target once complete.
std::optional<std::string> WriteViaNamedTemp(const std::string& path, std::string_view data, mode_t mode) {
  std::string tmp = TempNameFor(path);
  NamingWindow window;
  if (!window.Open()) return Failed("open", path, EINTR);
  InFlightTemporary named;
  named.Set(tmp);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return Failed("open", path, errno);
  if (!WriteAll(fd, data)) {
    int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return Failed("write", path, err);
  }
  return CloseAndRename(fd, tmp, path);
}

}  // namespace

ScanEachDirectoryOnce::ScanEachDirectoryOnce() {
  std::lock_guard<std::mutex> lock(g_scanMutex);
  ++g_scanOnce;
}

ScanEachDirectoryOnce::~ScanEachDirectoryOnce() {
  std::lock_guard<std::mutex> lock(g_scanMutex);
  if (--g_scanOnce == 0) g_scanned.clear();
}

std::optional<std::string> WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode) {
  // The content goes into an anonymous file in the target's directory; only
  // once it is complete does it get a name (a temporary one, then the target's
  // through rename). A process killed at any moment leaves the target as it
  // was or complete, and leaves no partial file behind.
  RemoveStaleTemporaries(path);
  std::string dir = DirName(path);
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) {
    int err = errno;
    if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) return WriteViaNamedTemp(path, data, mode);
    return Failed("open", path, err);
  }
  if (!WriteAll(fd, data)) {
    int err = errno;
    ::close(fd);
    return Failed("write", path, err);
  }
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  std::string tmp;
  NamingWindow window;
  if (!window.Open()) {
    ::close(fd);
    return Failed("link", path, EINTR);
  }
  InFlightTemporary named;
  for (int attempt = 0;; ++attempt) {
    tmp = TempNameFor(path);
    named.Set(tmp);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
    int err = errno;
    if (err == EEXIST && attempt < 8) continue;
    ::close(fd);
    named.Clear();
    if (err == ENOENT || err == EPERM || err == EXDEV) return WriteViaNamedTemp(path, data, mode);
    return Failed("link", path, err);
  }
  return CloseAndRename(fd, tmp, path);
}

namespace {

// Whether the regular file holds exactly the data (a file that cannot be read
// does not); nothing else is opened.
bool Holds(const std::string& path, std::string_view data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::string buf(data.size() + 1, '\0');
  size_t got = 0;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (ok && got < buf.size()) {
    const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok && got == data.size() && std::string_view(buf).substr(0, got) == data;
}

}  // namespace

std::optional<std::string> WriteFileAtomicDryRun(const std::string& path, std::string_view data, bool* changes) {
  *changes = true;
  if (::access(DirName(path).c_str(), W_OK | X_OK) != 0 && errno != ENOENT) return Failed("open", path, errno);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISDIR(st.st_mode)) return Failed("rename", path, EISDIR);
  if (S_ISREG(st.st_mode)) *changes = !Holds(path, data);
  return std::nullopt;
}

}  // namespace smelter::util
