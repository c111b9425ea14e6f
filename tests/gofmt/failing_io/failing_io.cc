// A preloaded library that makes chosen file operations fail, to show what a
// command does when a disk fills up or a device fails under it.
//
// Set in the environment:
//   FAILING_IO_OPS    the operations to fail, comma-separated: write, fsync,
//                     close, rename, ftruncate
//   FAILING_IO_PATH   only on files whose path holds this text (default: any
//                     regular file; standard streams, pipes and terminals
//                     are never failed)
//   FAILING_IO_ERRNO  the error number (default EIO)
//   FAILING_IO_SKIP   how many matching calls succeed before they fail
//   FAILING_IO_BYTES  for write: how many bytes, in all, still get written
//                     to matching files before writes fail (the write that
//                     crosses the limit is cut short), as on a filling disk
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> g_calls{0};
std::atomic<long> g_written{0};

bool OpChosen(const char* op) {
  const char* ops = std::getenv("FAILING_IO_OPS");
  if (ops == nullptr) return false;
  size_t n = std::strlen(op);
  for (const char* p = ops; *p != '\0';) {
    const char* end = std::strchr(p, ',');
    size_t len = end == nullptr ? std::strlen(p) : static_cast<size_t>(end - p);
    if (len == n && std::strncmp(p, op, n) == 0) return true;
    if (end == nullptr) break;
    p = end + 1;
  }
  return false;
}

bool PathChosen(const char* path) {
  const char* want = std::getenv("FAILING_IO_PATH");
  return want == nullptr || std::strstr(path, want) != nullptr;
}

bool FdChosen(int fd) {
  struct stat st;
  if (fd <= 2 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, path, sizeof path - 1);
  if (n < 0) return false;
  path[n] = '\0';
  return PathChosen(path);
}

// Whether this matching call is one to fail (past the ones skipped).
bool FailNow() {
  const char* skip = std::getenv("FAILING_IO_SKIP");
  long s = skip == nullptr ? 0 : std::atol(skip);
  return g_calls.fetch_add(1) >= s;
}

int Errno() {
  const char* e = std::getenv("FAILING_IO_ERRNO");
  return e == nullptr ? EIO : std::atoi(e);
}

// Whether this call of op on fd is one to fail; errno is set for it then.
bool Inject(const char* op, int fd) {
  if (!OpChosen(op) || !FdChosen(fd) || !FailNow()) return false;
  errno = Errno();
  return true;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  const char* bytes = std::getenv("FAILING_IO_BYTES");
  if (bytes != nullptr && OpChosen("write") && FdChosen(fd)) {
    long left = std::atol(bytes) - g_written.load();
    if (left <= 0) {
      errno = Errno();
      return -1;
    }
    if (static_cast<size_t>(left) < count) count = static_cast<size_t>(left);
    ssize_t n = real(fd, buf, count);
    if (n > 0) g_written += n;
    return n;
  }
  if (Inject("write", fd)) return -1;
  return real(fd, buf, count);
}

int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Inject("fsync", fd)) return -1;
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  if (Inject("fsync", fd)) return -1;
  return real(fd);
}

int ftruncate(int fd, off_t length) {
  static auto real = Real<int (*)(int, off_t)>("ftruncate");
  if (Inject("ftruncate", fd)) return -1;
  return real(fd, length);
}

int close(int fd) {
  static auto real = Real<int (*)(int)>("close");
  const bool fail = Inject("close", fd);
  int r = real(fd);  // the descriptor is gone either way, as on Linux
  if (fail) {
    errno = Errno();  // as Inject set it, whatever the real close did
    return -1;
  }
  return r;
}

int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (OpChosen("rename") && (PathChosen(from) || PathChosen(to)) && FailNow()) {
    errno = Errno();
    return -1;
  }
  return real(from, to);
}

}  // extern "C"
