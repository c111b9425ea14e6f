#include "private/util/parallel.h"

namespace smelter::util {
namespace {
std::atomic<unsigned> g_parallelism{0};
}

unsigned Parallelism() {
  unsigned n = g_parallelism.load(std::memory_order_relaxed);
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  return n;
}

void SetParallelism(unsigned threads) { g_parallelism.store(threads, std::memory_order_relaxed); }

}  // namespace smelter::util
