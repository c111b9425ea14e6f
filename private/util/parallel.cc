#include "private/util/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/task_scheduler_observer.h>

#include "private/util/hardware_threads.h"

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
  bool alone = false;  // no thread of its own: the caller runs the work
  std::optional<unsigned> testLimit;
  std::unique_ptr<tbb::global_control> stack;
  std::unique_ptr<tbb::global_control> threads;
  std::unique_ptr<tbb::task_arena> arena;
  std::unique_ptr<Observer> observer;
};

Scheduler& TheScheduler() {
  static Scheduler* s = new Scheduler;  // lives until the process ends
  return *s;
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

size_t ThreadsOfProcess() {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// Starts up to `want` threads at once with the scheduler's stacks, as the
// library will start its own, and ends them again: how many the system
// allows now. The library's own thread start has no way back (a failure
// there ends the process), so it is asked for no more than this. *error
// is set to the refusal's errno.
unsigned ProbeThreads(unsigned want, int* error) {
  const size_t before = ThreadsOfProcess();
  std::vector<pthread_t> threads;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return 0;
  pthread_attr_setstacksize(&attr, kSchedulerStackBytes);
  Signal release;
  auto wait = [](void* arg) -> void* {
    static_cast<Signal*>(arg)->Wait();
    return nullptr;
  };
  while (threads.size() < want) {
    pthread_t t;
    int rc = pthread_create(&t, &attr, wait, &release);
    if (rc != 0) {
      *error = rc;
      break;
    }
    threads.push_back(t);
  }
  pthread_attr_destroy(&attr);
  release.Raise();
  for (pthread_t t : threads) pthread_join(t, nullptr);
  // A joined thread may still count against the process limit for a moment
  // after it is gone from view: wait until the system has let go of them.
  for (int i = 0; i < 200 && !threads.empty() && ThreadsOfProcess() > before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return static_cast<unsigned>(threads.size());
}

// How many stacks fit into half of the address space that the process's
// limit leaves (the other half is for the work's own memory); nothing
// without a limit.
std::optional<unsigned> StacksWithinAddressLimit() {
  rlimit lim{};
  if (getrlimit(RLIMIT_AS, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return std::nullopt;
  size_t pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const size_t used = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t left = lim.rlim_cur > used ? static_cast<size_t>(lim.rlim_cur) - used : 0;
  return static_cast<unsigned>(std::min<size_t>(left / 2 / kSchedulerStackBytes, 1u << 20));
}

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

// The stack the calling thread may use; for the main thread, after raising
// its limit to kSchedulerStackBytes when the hard limit allows.
size_t CallerStackBytes() {
  if (IsMainThread()) {
    rlimit lim{};
    if (getrlimit(RLIMIT_STACK, &lim) != 0) return 0;
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < kSchedulerStackBytes &&
        (lim.rlim_max == RLIM_INFINITY || lim.rlim_max >= kSchedulerStackBytes)) {
      lim.rlim_cur = kSchedulerStackBytes;
      if (setrlimit(RLIMIT_STACK, &lim) != 0) getrlimit(RLIMIT_STACK, &lim);
    }
    return lim.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<size_t>(lim.rlim_cur);
  }
  pthread_attr_t attr;
  size_t size = 0;
  void* addr = nullptr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  pthread_attr_getstack(&attr, &addr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

std::optional<std::string> Start(Scheduler& s, unsigned jobs) {
  if (!s.stack) {
    s.stack = std::make_unique<tbb::global_control>(tbb::global_control::thread_stack_size, kSchedulerStackBytes);
  }
  // The main thread's stack grows as deep as a scheduler thread's, for the
  // work it may run itself (a loop with one job, or everything when no
  // thread can be started).
  const size_t callerStack = CallerStackBytes();
  int error = 0;
  unsigned want = jobs;
  if (std::optional<unsigned> room = StacksWithinAddressLimit(); room && *room < want) {
    want = *room;
    error = ENOMEM;
  }
  if (s.testLimit && *s.testLimit < want) {
    want = *s.testLimit;
    error = EAGAIN;
  }
  const unsigned started = ProbeThreads(want, &error);
  s.observer.reset();
  if (s.arena) s.arena->terminate();
  s.arena.reset();
  s.jobs.store(0, std::memory_order_release);
  s.alone = started == 0;
  const unsigned workers = s.alone ? 1 : std::min(jobs, started);
  if (s.alone && callerStack < kSchedulerStackBytes) {
    return "cannot start a thread (" + std::string(std::strerror(error)) + "), and the stack limit of " +
           std::to_string(callerStack >> 10) + " KiB is too small to run alone (" +
           std::to_string(kSchedulerStackBytes >> 10) + " KiB needed)";
  }
  // The caller of RunOnScheduler only waits, so every job gets a thread of
  // its own: `workers` threads beside the ones that ask for work. Alone,
  // the library starts none, and the caller enters the arena itself.
  s.threads =
      std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, s.alone ? 1 : workers + 1);
  s.arena = std::make_unique<tbb::task_arena>(static_cast<int>(workers), /*reserved_for_masters=*/s.alone ? 1 : 0);
  s.arena->initialize();
  s.observer = std::make_unique<Observer>(*s.arena);
  // The library may start fewer threads than a very large count asks for.
  if (!s.alone) StartEveryThread(*s.arena, std::min(workers, 4 * UsableHardwareThreads()));
  s.jobs.store(workers, std::memory_order_release);
  return std::nullopt;
}

Scheduler& Started() {
  Scheduler& s = TheScheduler();
  if (s.jobs.load(std::memory_order_acquire) == 0) {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.jobs.load(std::memory_order_relaxed) == 0) {
      if (std::optional<std::string> failure = Start(s, UsableHardwareThreads())) throw std::runtime_error(*failure);
    }
  }
  return s;
}

}  // namespace

std::optional<std::string> StartScheduler(unsigned jobs) {
  jobs = std::max(1u, jobs);
  Scheduler& s = TheScheduler();
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.jobs.load(std::memory_order_relaxed) == jobs && !s.testLimit) return std::nullopt;
  return Start(s, jobs);
}

void LimitThreadsForTest(std::optional<unsigned> threads) {
  Scheduler& s = TheScheduler();
  std::lock_guard<std::mutex> lock(s.mu);
  s.testLimit = threads;
}

unsigned Parallelism() { return Started().jobs.load(std::memory_order_relaxed); }

bool OnScheduler() { return t_onScheduler; }

void RunOnScheduler(const std::function<void()>& fn) {
  if (OnScheduler()) {
    fn();
    return;
  }
  std::exception_ptr error;
  Scheduler& s = Started();
  if (s.alone) {
    s.arena->execute([&] {
      t_onScheduler = true;
      try {
        fn();
      } catch (...) {
        error = std::current_exception();
      }
      t_onScheduler = false;
    });
    if (error) std::rethrow_exception(error);
    return;
  }
  Signal done;
  s.arena->enqueue([&] {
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
