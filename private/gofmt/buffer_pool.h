// Buffers handed from one formatting job to the next, so that their memory
// (already mapped and touched) is reused rather than allocated per file.
// Jobs run on any of the scheduler's threads; the pool is shared by all of them.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace smelter::gofmt {

template <typename T>
class BufferPool {
 public:
  // A kept buffer (its contents unspecified), or a new one.
  T Take() {
    std::lock_guard<std::mutex> lock(mu_);
    if (kept_.empty()) return T{};
    T t = std::move(kept_.back());
    kept_.pop_back();
    return t;
  }
  // Keeps t for a later Take(), unless enough are kept already.
  void Give(T&& t) {
    std::lock_guard<std::mutex> lock(mu_);
    if (kept_.size() < kMaxKept) kept_.push_back(std::move(t));
  }

 private:
  static constexpr size_t kMaxKept = 8;
  std::mutex mu_;
  std::vector<T> kept_;
};

}  // namespace smelter::gofmt
