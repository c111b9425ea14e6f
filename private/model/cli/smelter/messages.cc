#include "private/model/cli/smelter/messages.h"

#include <cerrno>
#include <mutex>

#include <unistd.h>

namespace smelter::cli {
namespace {

// Serialises the writers: a pipe or terminal may take a long message in
// several pieces, and no other message may land between them.
std::mutex g_outputMutex;

void writeWhole(int fd, std::string_view message) {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  const char* p = message.data();
  size_t left = message.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to tell about it
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

void Print(std::string_view message) { writeWhole(STDOUT_FILENO, message); }
void PrintError(std::string_view message) { writeWhole(STDERR_FILENO, message); }

}  // namespace smelter::cli
