#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "private/model/cli/smelter/pool.h"

namespace smelter::cli {
namespace {

TEST(CliPool, RunsEverythingAndWaits) {
  std::atomic<int> done{0};
  std::atomic<int> running{0}, peak{0};
  {
    WorkerPool pool(4, /*maxPending=*/2);
    for (int i = 0; i < 200; ++i) {
      pool.Submit(MakeWork([&] {
        int now = ++running;
        int p = peak.load();
        while (now > p && !peak.compare_exchange_weak(p, now)) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        --running;
        ++done;
      }));
    }
    pool.Wait();
    EXPECT_EQ(done.load(), 200);
    // More work after a wait runs too.
    pool.Submit(MakeWork([&] { ++done; }));
  }
  EXPECT_EQ(done.load(), 201);
  EXPECT_LE(peak.load(), 4);
}

TEST(CliPool, ThrowingWorkDoesNotStopTheWorkers) {
  std::atomic<int> done{0};
  WorkerPool pool(1);
  pool.Submit(MakeWork([] { throw std::runtime_error("boom"); }));
  pool.Submit(MakeWork([] { throw 1; }));
  pool.Submit(MakeWork([&] { ++done; }));
  pool.Wait();
  EXPECT_EQ(done.load(), 1);
}

TEST(CliPool, WorkIsDestroyedOnceItHasRun) {
  auto model = std::make_shared<int>(7);
  std::weak_ptr<int> watch = model;
  std::atomic<bool> release{false};
  WorkerPool pool(1);
  pool.Submit(MakeWork([m = std::move(model)] { EXPECT_EQ(*m, 7); }));
  // A second item holds the worker, so the pool itself stays alive and busy.
  pool.Submit(MakeWork([&] {
    while (!release) std::this_thread::yield();
  }));
  for (int i = 0; i < 1000 && !watch.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.expired());
  release = true;
  pool.Wait();
}

TEST(CliPool, WorkerCountFromEnvironment) {
  const size_t hw = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(WorkerCount(nullptr), hw);
  EXPECT_EQ(WorkerCount("3"), 3u);
  EXPECT_EQ(WorkerCount("1"), 1u);
  for (const char* ignored : {"", "0", "-2", "+2", "x", "4x", " 4", "2.5", "99999999999999999999999"}) {
    EXPECT_EQ(WorkerCount(ignored), hw) << ignored;
  }
}

}  // namespace
}  // namespace smelter::cli
