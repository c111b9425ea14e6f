#include "private/util/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <sched.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_scheduler_observer.h>

namespace smelter::util {
namespace {

thread_local bool t_onScheduler = false;

// Marks the threads that are working in the scheduler's arena.
class Observer : public tbb::task_scheduler_observer {
 public:
  explicit Observer(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) { observe(true); }
  ~Observer() override { observe(false); }
  void on_scheduler_entry(bool) override { t_onScheduler = true; }
  void on_scheduler_exit(bool) override { t_onScheduler = false; }
};

struct Scheduler {
  std::mutex mu;  // guards starting and restarting
  std::atomic<unsigned> jobs{0};
  std::unique_ptr<tbb::global_control> stack;
  std::unique_ptr<tbb::global_control> threads;
  std::unique_ptr<tbb::task_arena> arena;
  std::unique_ptr<Observer> observer;
};

Scheduler& TheScheduler() {
  static Scheduler* s = new Scheduler;  // lives until the process ends
  return *s;
}

// The hardware threads this process may run on.
unsigned HardwareJobs() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

// Blocks until a flag is raised by another thread.
class Signal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(mu_);
    raised_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return raised_; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool raised_ = false;
};

// Has every thread of the arena pick up a task at once, so all of them are
// started now rather than when work first asks for them. A thread that does
// not come within the time limit is simply started later.
void StartEveryThread(tbb::task_arena& arena, unsigned jobs) {
  std::atomic<unsigned> arrived{0};
  std::atomic<unsigned> finished{0};
  Signal done;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  for (unsigned i = 0; i < jobs; ++i) {
    arena.enqueue([&] {
      ++arrived;
      while (arrived.load() < jobs && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
      if (++finished == jobs) done.Raise();
    });
  }
  done.Wait();
}

void Start(Scheduler& s, unsigned jobs) {
  if (!s.stack) {
    s.stack = std::make_unique<tbb::global_control>(tbb::global_control::thread_stack_size, kSchedulerStackBytes);
  }
  s.observer.reset();
  if (s.arena) s.arena->terminate();
  // The caller of RunOnScheduler only waits, so every job gets a thread of
  // its own: `jobs` worker threads beside the ones that ask for work.
  s.threads = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, jobs + 1);
  s.arena = std::make_unique<tbb::task_arena>(static_cast<int>(jobs), /*reserved_for_masters=*/0);
  s.arena->initialize();
  s.observer = std::make_unique<Observer>(*s.arena);
  // The library may start fewer threads than a very large count asks for.
  StartEveryThread(*s.arena, std::min(jobs, 4 * HardwareJobs()));
  s.jobs.store(jobs, std::memory_order_release);
}

Scheduler& Started() {
  Scheduler& s = TheScheduler();
  if (s.jobs.load(std::memory_order_acquire) == 0) {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.jobs.load(std::memory_order_relaxed) == 0) Start(s, HardwareJobs());
  }
  return s;
}

}  // namespace

void StartScheduler(unsigned jobs) {
  jobs = std::max(1u, jobs);
  Scheduler& s = TheScheduler();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.jobs.load(std::memory_order_relaxed) != jobs) Start(s, jobs);
}

unsigned Parallelism() { return Started().jobs.load(std::memory_order_relaxed); }

bool OnScheduler() { return t_onScheduler; }

tbb::task_arena& SchedulerArena() { return *Started().arena; }

void RunOnScheduler(const std::function<void()>& fn) {
  if (OnScheduler()) {
    fn();
    return;
  }
  std::exception_ptr error;
  Signal done;
  SchedulerArena().enqueue([&] {
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    done.Raise();
  });
  done.Wait();
  if (error) std::rethrow_exception(error);
}

}  // namespace smelter::util
