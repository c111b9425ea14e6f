#include "private/util/smelter-fmt/write_in_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "private/util/fileutil.h"

namespace smelter::fmt {
namespace {

std::string Failed(const char* step, const std::string& path, int err) {
  return std::string(step) + " " + path + ": " + util::ErrnoText(err);
}

// Writes all of data at the start of the file and cuts it to that length;
// the name of the failing step otherwise (errno set).
const char* WriteWhole(int fd, std::string_view data) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return "seek";
  if (!util::WriteAll(fd, data)) return "write";
  return nullptr;
}

const char* WriteSynced(int fd, std::string_view data) {
  if (const char* step = WriteWhole(fd, data)) return step;
  if (::ftruncate(fd, static_cast<off_t>(data.size())) != 0) return "truncate";
  if (::fsync(fd) != 0) return "sync";
  return nullptr;
}

// A new file beside path, named "<path>.<digits>", with the given mode; its
// name in *name.
int CreateBeside(const std::string& path, mode_t mode, std::string* name) {
  static std::atomic<unsigned> counter{0};
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  unsigned seed = static_cast<unsigned>(ts.tv_nsec) ^ (static_cast<unsigned>(::getpid()) << 16);
  for (int attempt = 0;; ++attempt) {
    unsigned n = (seed + 7919u * counter.fetch_add(1)) * 2654435761u % 1000000000u;
    *name = path + "." + std::to_string(n);
    int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

}  // namespace

std::string WriteInPlace(const std::string& path, std::string_view original, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failed("open", path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Failed("stat", path, err);
  }
  // The copy goes beside the file itself, not beside a link to it, so that
  // it can be renamed over it.
  std::string real = path;
  struct stat lst;
  if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      real = resolved;
      std::free(resolved);
    }
  }

  std::string backup;
  int bfd = CreateBeside(real, st.st_mode & 0777, &backup);
  if (bfd < 0) {
    int err = errno;
    ::close(fd);
    return Failed("open", backup, err);
  }
  const char* step = WriteSynced(bfd, original);
  int err = errno;
  if (::close(bfd) != 0 && step == nullptr) {
    step = "close";
    err = errno;
  }
  if (step != nullptr) {
    ::unlink(backup.c_str());
    ::close(fd);
    return Failed(step, backup, err);
  }

  step = WriteSynced(fd, data);
  err = errno;
  if (step == nullptr && ::close(fd) != 0) {
    step = "close";
    err = errno;
    fd = -1;
  }
  if (step == nullptr) {
    if (::unlink(backup.c_str()) != 0) return Failed("remove", backup, errno);
    return {};
  }

  // Put the original back: in place, else by renaming the copy over the file.
  std::string report = Failed(step, path, err);
  if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool restored = fd >= 0 && WriteSynced(fd, original) == nullptr;
  if (fd >= 0 && ::close(fd) != 0) restored = false;
  if (restored) {
    ::unlink(backup.c_str());
  } else if (::rename(backup.c_str(), real.c_str()) != 0) {
    report += "\n" + path + ": its original text is kept in " + backup;
  }
  return report;
}

}  // namespace smelter::fmt
