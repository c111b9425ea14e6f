// Threads with a stack large enough for the formatter's deepest walks.
//
// The project's own threads (the worker and loader pools, the threads that
// format a large file's pieces) all start this way, so formatting never has
// to move to another thread for stack space. The stack is reserved address
// space: only the pages a thread actually uses are ever touched.
#pragma once

#include <functional>
#include <memory>

#include <pthread.h>

namespace smelter::util {

class Thread {
 public:
  static constexpr size_t kStackBytes = size_t{256} << 20;

  // Starts fn on a new thread; throws std::system_error when none can be made.
  explicit Thread(std::function<void()> fn);
  Thread(Thread&& other) noexcept;
  Thread& operator=(Thread&&) = delete;
  Thread(const Thread&) = delete;
  ~Thread();  // joins if still joinable

  void join();

 private:
  std::unique_ptr<std::function<void()>> fn_;
  pthread_t thread_{};
  bool joinable_ = false;
};

}  // namespace smelter::util
