#include "private/model/cli/smelter/pool.h"

#include "private/util/hardware_threads.h"

namespace smelter::cli {

std::optional<size_t> JobCount(std::string_view value) {
  const size_t cap = util::UsableHardwareThreads();
  if (value.empty()) return cap;
  size_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n > cap ? n : n * 10 + static_cast<size_t>(c - '0');  // past the cap the exact value does not matter
  }
  if (n == 0) return std::nullopt;
  return n < cap ? n : cap;
}

}  // namespace smelter::cli
