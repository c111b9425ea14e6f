#include "private/model/cli/smelter/pool.h"

#include <limits>
#include <system_error>

namespace smelter::cli {

WorkerPool::WorkerPool(size_t workers, size_t maxPending) : maxPending_(maxPending) {
  if (workers == 0) workers = 1;
  threads_.reserve(workers);
  for (size_t i = 0; i < workers; ++i) {
    try {
      threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      // Out of threads: make do with those already running.
      if (threads_.empty()) throw;
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  Wait();
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (util::Thread& t : threads_) t.join();
}

void WorkerPool::Submit(std::unique_ptr<Work> work) {
  std::unique_lock<std::mutex> lock(mu_);
  if (maxPending_ > 0) spaceFree_.wait(lock, [this] { return queue_.size() < maxPending_; });
  queue_.push_back(std::move(work));
  ++unfinished_;
  lock.unlock();
  workReady_.notify_one();
}

void WorkerPool::Wait() {
  std::unique_lock<std::mutex> lock(mu_);
  allDone_.wait(lock, [this] { return unfinished_ == 0; });
}

void WorkerPool::Loop() {
  for (;;) {
    std::unique_ptr<Work> work;
    {
      std::unique_lock<std::mutex> lock(mu_);
      workReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    spaceFree_.notify_one();
    try {
      work->Run();
    } catch (...) {
      // Tasks catch and report their own failures; nothing may end a worker.
    }
    work.reset();  // the task's model goes now, not when the run ends
    bool last = false;
    {
      std::lock_guard<std::mutex> lock(mu_);
      last = --unfinished_ == 0;
    }
    if (last) allDone_.notify_all();
  }
}

std::optional<size_t> ParsePositive(std::string_view text) {
  if (text.empty()) return std::nullopt;
  size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size_t d = static_cast<size_t>(c - '0');
    if (n > (std::numeric_limits<size_t>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  if (n == 0) return std::nullopt;
  return n;
}

size_t WorkerCount(const char* jobsEnv) {
  if (jobsEnv != nullptr) {
    if (std::optional<size_t> n = ParsePositive(jobsEnv)) return *n;
  }
  unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : hw;
}

}  // namespace smelter::cli
