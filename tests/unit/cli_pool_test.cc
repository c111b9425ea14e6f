// The scheduler that runs all parallel work, and the job count.
#include <gtest/gtest.h>

#include <pthread.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "private/model/cli/smelter/driver.h"
#include "private/model/cli/smelter/pool.h"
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

TEST(CliPool, JobCountFromEnvironment) {
  const size_t hw = std::max(1u, std::thread::hardware_concurrency());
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

}  // namespace
}  // namespace smelter::cli
