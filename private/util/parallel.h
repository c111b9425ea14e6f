// A parallel loop for independent pieces of one task's work.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <system_error>
#include <vector>

#include "private/util/thread.h"

namespace smelter::util {

// Runs fn(i) for every i in [0, n) on up to `threads` threads, the caller's
// included; returns when all are done. fn must not throw.
template <typename F>
void ParallelFor(size_t n, unsigned threads, F&& fn) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < n; i = next++) fn(i);
  };
  std::vector<Thread> helpers;
  unsigned count = threads < n ? threads : static_cast<unsigned>(n);
  for (unsigned t = 1; t < count; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // out of threads: the ones running share the rest
    }
  }
  work();
  for (Thread& t : helpers) t.join();
}

// How many threads one piece of work may use at most: the machine's hardware
// threads unless the command set another count (its worker count) at start-up.
unsigned Parallelism();
void SetParallelism(unsigned threads);

}  // namespace smelter::util
