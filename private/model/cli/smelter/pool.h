// A fixed set of worker threads that run generation tasks.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "private/util/thread.h"

namespace smelter::cli {

// A unit of work that owns what it works on; destroyed as soon as it has run.
class Work {
 public:
  virtual ~Work() = default;
  virtual void Run() = 0;
};

template <typename F>
std::unique_ptr<Work> MakeWork(F&& f) {
  struct Impl : Work {
    explicit Impl(F&& f) : fn(std::forward<F>(f)) {}
    void Run() override { fn(); }
    std::decay_t<F> fn;
  };
  return std::make_unique<Impl>(std::forward<F>(f));
}

// Runs submitted work on `workers` threads. Work that throws is contained:
// the exception is dropped and the worker goes on (tasks report their own
// failures before that point). Pending work is bounded: Submit waits while
// `maxPending` items are queued, so models that wait for a worker cannot pile
// up without limit while the main flow keeps loading.
class WorkerPool {
 public:
  explicit WorkerPool(size_t workers, size_t maxPending = 0);
  ~WorkerPool();  // waits for all work, then stops the threads
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void Submit(std::unique_ptr<Work> work);
  // Blocks until every submitted item has finished running.
  void Wait();

  size_t workers() const { return threads_.size(); }

 private:
  void Loop();

  std::mutex mu_;
  std::condition_variable workReady_;
  std::condition_variable spaceFree_;
  std::condition_variable allDone_;
  std::deque<std::unique_ptr<Work>> queue_;
  size_t unfinished_ = 0;  // queued or running
  size_t maxPending_;
  bool stopping_ = false;
  std::vector<util::Thread> threads_;  // large stacks: formatting runs on them
};

// Worker count: SMELTER_JOBS when it is a positive integer, else the number
// of hardware threads (at least one).
size_t WorkerCount(const char* jobsEnv);
// Parses a positive decimal integer; nothing for any other text.
std::optional<size_t> ParsePositive(std::string_view text);

}  // namespace smelter::cli
