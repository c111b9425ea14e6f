// The scheduler that runs all parallel work, and the job count.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "private/model/cli/smelter/driver.h"
#include "private/model/cli/smelter/pool.h"
#include "private/util/failure.h"
#include "private/util/hardware_threads.h"
#include "private/util/parallel.h"

namespace smelter::cli {
namespace {

namespace fs = std::filesystem;

size_t ThreadsOfProcess() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) {
    (void)e;
    ++n;
  }
  return n;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts how many calls are running at once and the most there ever were.
struct Concurrency {
  std::atomic<int> running{0}, peak{0};
  void Enter() {
    int now = ++running;
    int p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
  }
  void Leave() { --running; }
};

TEST(Scheduler, ParallelForRunsEachIndexOnceWithinTheJobCount) {
  util::StartScheduler(4);
  EXPECT_EQ(util::Parallelism(), 4u);
  Concurrency c;
  std::vector<std::atomic<int>> hits(300);
  std::atomic<int> inner{0};
  // Nested loops share the same threads: no deadlock, no more than four at once.
  util::ParallelFor(hits.size(), [&](size_t i) {
    c.Enter();
    ++hits[i];
    EXPECT_TRUE(util::OnScheduler());
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    c.Leave();
    if (i % 50 == 0) util::ParallelFor(40, [&](size_t) { ++inner; });
  });
  for (const auto& h : hits) EXPECT_EQ(h.load(), 1);
  EXPECT_EQ(inner.load(), 6 * 40);
  EXPECT_LE(c.peak.load(), 4);
  EXPECT_GE(c.peak.load(), 2);
}

// A piece runs under the caller's frames, and of several failures the first
// in index order is raised, whichever piece fails first, once all have run.
TEST(Scheduler, ParallelForCarriesTheTraceAndRaisesTheFirstFailureInOrder) {
  const unsigned jobs = util::Parallelism();
  util::StartScheduler(4);
  util::TraceFrame frame("file api.go");
  std::atomic<int> ran{0};
  std::vector<std::string> trace;
  try {
    util::ParallelFor(64, [&](size_t i) {
      ++ran;
      if (i == 5) {
        // A later piece fails first.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (ran.load() < 64 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
      }
      util::TraceFrame piece("piece " + std::to_string(i));
      if (i == 5 || i == 40) throw util::Failure("failed " + std::to_string(i));
    });
    ADD_FAILURE() << "nothing raised";
  } catch (const util::Failure& f) {
    EXPECT_STREQ(f.what(), "failed 5");
    trace = f.Trace();
  }
  EXPECT_EQ(ran.load(), 64);
  EXPECT_EQ(trace, (std::vector<std::string>{"file api.go", "piece 5"}));
  EXPECT_EQ(util::CurrentTrace(), (std::vector<std::string>{"file api.go"}));
  util::StartScheduler(jobs);
}

TEST(Scheduler, OneJobRunsOnTheCaller) {
  util::StartScheduler(1);
  std::vector<size_t> order;
  util::ParallelFor(5, [&](size_t i) { order.push_back(i); });
  EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3, 4}));
}

TEST(Scheduler, RunOnSchedulerRaisesTheWorksFailure) {
  util::StartScheduler(2);
  bool ran = false;
  util::RunOnScheduler([&] { ran = util::OnScheduler(); });
  EXPECT_TRUE(ran);
  EXPECT_FALSE(util::OnScheduler());
  EXPECT_THROW(util::RunOnScheduler([] { throw std::runtime_error("boom"); }), std::runtime_error);
  // The scheduler goes on after a failure.
  int after = 0;
  util::RunOnScheduler([&] { after = 1; });
  EXPECT_EQ(after, 1);
}

TEST(Scheduler, ThreadsHaveDeepStacks) {
  util::StartScheduler(2);
  size_t size = 0;
  util::RunOnScheduler([&] {
    pthread_attr_t attr;
    void* addr = nullptr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  });
  EXPECT_GE(size, util::kSchedulerStackBytes);
}

// Runs the command in process over every fixture model.
int RunDriver(const fs::path& out) {
  std::vector<std::string> args = {"smelter", "-path", out.string(),
                                   std::string(SMELTER_SOURCE_DIR) + "/tests/fixtures/models/*/*/api-2.json"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = Run(static_cast<int>(args.size()), argv.data());
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  return status;
}

TEST(Scheduler, TheCommandStartsNoThreadPerTaskOrLoop) {
  const fs::path root = fs::path(::testing::TempDir()) / "scheduler_threads";
  fs::remove_all(root);
  // A watcher samples the thread count while the command runs.
  std::atomic<bool> stop{false};
  std::atomic<size_t> peak{0};
  std::thread watcher([&] {
    while (!stop) {
      peak = std::max(peak.load(), ThreadsOfProcess());
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  while (peak.load() == 0) std::this_thread::yield();
  const size_t before = ThreadsOfProcess();
  setenv("SMELTER_JOBS", "3", 1);
  int first = RunDriver(root / "a");
  const size_t afterFirst = ThreadsOfProcess();
  int second = RunDriver(root / "b");
  const size_t afterSecond = ThreadsOfProcess();
  unsetenv("SMELTER_JOBS");
  stop = true;
  watcher.join();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(fs::exists(root / "b" / "tabulon" / "api.go"));
  // Three job threads at most, and a small constant for the library's own,
  // at any time during the runs.
  EXPECT_LE(peak.load(), before + 3 + 1);
  EXPECT_LE(afterFirst, before + 3 + 1);
  // A second run reuses the same threads.
  EXPECT_EQ(afterSecond, afterFirst);
}

// When the system lets fewer threads start than asked for, the scheduler
// runs with those; with none, the calling thread runs everything itself.
TEST(Scheduler, RunsWithTheThreadsItCouldStart) {
  const unsigned jobs = util::Parallelism();
  util::LimitThreadsForTest(2);
  EXPECT_EQ(util::StartScheduler(6), std::nullopt);
  EXPECT_EQ(util::Parallelism(), 2u);
  Concurrency c;
  std::atomic<int> sum{0};
  util::ParallelFor(200, [&](size_t i) {
    c.Enter();
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    sum += static_cast<int>(i);
    c.Leave();
  });
  EXPECT_EQ(sum.load(), 199 * 200 / 2);
  EXPECT_LE(c.peak.load(), 2);

  rlimit stack{};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
  util::LimitThreadsForTest(0);
  if (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < util::kSchedulerStackBytes) {
    EXPECT_NE(util::StartScheduler(4), std::nullopt);
  } else {
    EXPECT_EQ(util::StartScheduler(4), std::nullopt);
    EXPECT_EQ(util::Parallelism(), 1u);
    // The test's own (main) thread may now grow its stack as deep as a
    // scheduler thread's.
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
    EXPECT_TRUE(stack.rlim_cur == RLIM_INFINITY || stack.rlim_cur >= util::kSchedulerStackBytes);
    const std::thread::id caller = std::this_thread::get_id();
    bool here = false, marked = false;
    std::vector<size_t> order;
    util::RunOnScheduler([&] {
      here = std::this_thread::get_id() == caller;
      marked = util::OnScheduler();
      util::ParallelFor(4, [&](size_t i) { order.push_back(i); });
    });
    EXPECT_TRUE(here);
    EXPECT_TRUE(marked);
    EXPECT_FALSE(util::OnScheduler());
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_THROW(util::RunOnScheduler([] { throw std::runtime_error("boom"); }), std::runtime_error);
    // The command runs too, and gives the same as with threads.
    const fs::path root = fs::path(::testing::TempDir()) / "scheduler_alone";
    fs::remove_all(root);
    EXPECT_EQ(RunDriver(root / "alone"), 0);
    util::LimitThreadsForTest(std::nullopt);
    setenv("SMELTER_JOBS", "3", 1);
    EXPECT_EQ(RunDriver(root / "three"), 0);
    unsetenv("SMELTER_JOBS");
    for (const auto& e : fs::recursive_directory_iterator(root / "three")) {
      if (!e.is_regular_file()) continue;
      const fs::path other = root / "alone" / fs::relative(e.path(), root / "three");
      EXPECT_EQ(ReadAll(other), ReadAll(e.path())) << other;
    }
  }
  util::LimitThreadsForTest(std::nullopt);
  EXPECT_EQ(util::StartScheduler(jobs), std::nullopt);
}

TEST(CliPool, JobCountFromEnvironment) {
  const size_t hw = util::UsableHardwareThreads();
  EXPECT_EQ(JobCount(""), hw);
  EXPECT_EQ(JobCount("1"), 1u);
  EXPECT_EQ(JobCount(std::to_string(hw)), hw);
  // More than the machine runs is taken as what it runs.
  EXPECT_EQ(JobCount("99999"), hw);
  EXPECT_EQ(JobCount("99999999999999999999999"), hw);
  if (hw > 3) {
    EXPECT_EQ(JobCount("3"), 3u);
  }
  for (const char* bad : {"0", "-2", "+2", "x", "4x", " 4", "2.5"}) {
    EXPECT_EQ(JobCount(bad), std::nullopt) << bad;
  }
}

// The default follows the CPUs the process may run on (as under taskset),
// not the machine's count.
TEST(CliPool, DefaultJobCountFollowsTheAffinity) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
  if (CPU_COUNT(&all) < 3) GTEST_SKIP() << "fewer than three CPUs";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &two);
      ++n;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
  const std::optional<unsigned> quota = util::CgroupCpuLimit("/");
  const size_t want = std::min(2u, quota.value_or(2u));
  EXPECT_EQ(util::UsableHardwareThreads(), want);
  EXPECT_EQ(JobCount(""), want);
  EXPECT_EQ(JobCount("8"), want);
  ASSERT_EQ(sched_setaffinity(0, sizeof(all), &all), 0);
}

}  // namespace
}  // namespace smelter::cli
