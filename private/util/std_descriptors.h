// The three standard descriptors, made safe to rely on before anything else
// is opened. Header only: both commands call it first thing in main.
#pragma once

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace smelter::util {

// Opens each of standard input, output and error that is closed on
// /dev/null. A program started with one of them closed would otherwise hand
// that number to the next file it opens, and its messages would be written
// into that file. Descriptors that are open are left alone. Call it before
// opening anything (and before starting threads): the lowest free number is
// the one that gets filled.
inline void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace smelter::util
