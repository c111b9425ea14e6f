// The process-wide scheduler: one fixed set of threads for all parallel work.
//
// Every kind of parallel work (reading models ahead, generating packages,
// converting a large documentation file, formatting a large file's pieces,
// formatting several files) runs as tasks on one task arena whose
// concurrency is the job count. Nested loops run on the same threads, so the
// process never runs more than that many tasks at once and never starts a
// thread per loop. The threads are started once, when the scheduler starts,
// with stacks deep enough for the formatter's and the generators' walks; the
// thread that asks for work to be done only waits, so every task runs on a
// scheduler thread. When the system lets the process start fewer threads
// than asked for (a limit on address space or on processes), the scheduler
// runs with those it could start, down to none: then the calling thread runs
// all the work itself, one task after another.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "private/util/failure.h"

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace smelter::util {

// The stack of every scheduler thread, and what the calling thread needs
// to run the work alone: reserved address space, of which only the pages a
// thread actually uses are ever touched. Every recursion of the work is
// bounded (the formatter's walks to 8 MiB, the generators' walks over nested
// shapes, at most 1000 deep, to about 1 MiB), which leaves a margin of four
// for the larger frames of sanitizer builds.
inline constexpr size_t kSchedulerStackBytes = size_t{32} << 20;

// Starts the scheduler with `jobs` threads (at least one), or restarts it
// when it runs with another count; returns once every thread is running.
// Called at start-up, while no work runs. When fewer threads can be started,
// it runs with those; when none can, with the calling thread alone, whose
// stack limit is raised to kSchedulerStackBytes when the hard limit allows.
// Returns the reason when not even that can run the work (the scheduler is
// then stopped). Work asked for before any start starts it with one thread
// per usable hardware thread, and raises the reason as a runtime_error.
std::optional<std::string> StartScheduler(unsigned jobs);

// The job count of the scheduler (starting it if need be): the threads it
// runs, fewer than asked for when the system refused some, one when the
// calling thread runs the work alone.
unsigned Parallelism();

// Pretends that the system lets the process start at most `threads` threads
// at once (nothing: no such limit) at the scheduler's next start. For tests.
void LimitThreadsForTest(std::optional<unsigned> threads);

// Whether the calling thread is one of the scheduler's.
bool OnScheduler();

// Runs fn on a scheduler thread and waits for it; fn's exception, if any,
// is raised here. On a scheduler thread fn simply runs. The waiting thread
// takes no part, so fn and all it spawns run on the scheduler's stacks; when
// the scheduler has no thread of its own, fn runs on the caller.
void RunOnScheduler(const std::function<void()>& fn);

// The size of a job (in bytes of the text it works on) from which it is
// worth splitting into parallel tasks: below it, a loop runs on the caller.
inline constexpr size_t kParallelFromBytes = size_t{256} << 10;

// Runs fn(i) for every i in [0, n) as tasks on the scheduler and returns when
// all are done. The calling task waits only for its own pieces (it does not
// pick up unrelated work meanwhile). With one job, or one piece, the loop
// runs on the caller. Each fn(i) runs under the caller's trace frames (see
// util::TraceContext), so that a failure raised in it carries the frames it
// would carry if raised in order. When any fn(i) throws, the first failure
// in index order is raised here once every piece has ended (run on the
// caller, the loop ends at the first failure).
template <typename F>
void ParallelFor(size_t n, F&& fn) {
  if (n == 0) return;
  if (n == 1 || Parallelism() < 2) {
    for (size_t i = 0; i < n; ++i) fn(i);
    return;
  }
  const std::vector<std::string> trace = CurrentTrace();
  std::vector<std::exception_ptr> failures(n);
  auto loop = [&] {
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(size_t{0}, n, [&](size_t i) {
        TraceContext context(trace);
        try {
          fn(i);
        } catch (...) {
          failures[i] = std::current_exception();
        }
      });
    });
  };
  if (OnScheduler()) {
    loop();
  } else {
    RunOnScheduler(loop);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace smelter::util
