#include "private/model/cli/smelter/pool.h"

#include <limits>
#include <thread>

namespace smelter::cli {

std::optional<size_t> ParsePositive(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size_t d = static_cast<size_t>(c - '0');
    if (n > (std::numeric_limits<size_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  if (n == 0) return std::nullopt;
  return n;
}

size_t WorkerCount(const char* jobsEnv) {
  if (jobsEnv != nullptr) {
    if (std::optional<size_t> n = ParsePositive(jobsEnv)) return *n;
  }
  unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

}  // namespace smelter::cli
