/*
 * Runs a function on a pthread whose stack is kStackBytes large. The callable sits on the heap
 * behind fn_, so the address handed to the new thread stays good when the Thread object is moved.
 */
#include "private/util/thread.h"

#include <system_error>

namespace smelter::util {
namespace {

void* Trampoline(void* arg) {
  (*static_cast<std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

Thread::Thread(std::function<void()> fn) : fn_(std::make_unique<std::function<void()>>(std::move(fn))) {
  pthread_attr_t attr;
  int err = pthread_attr_init(&attr);
  if (err == 0) err = pthread_attr_setstacksize(&attr, kStackBytes);
  if (err == 0) err = pthread_create(&thread_, &attr, Trampoline, fn_.get());
  pthread_attr_destroy(&attr);
  if (err != 0) throw std::system_error(err, std::generic_category(), "thread");
  joinable_ = true;
}

Thread::Thread(Thread&& other) noexcept
    : fn_(std::move(other.fn_)), thread_(other.thread_), joinable_(other.joinable_) {
  // Only one object may join the pthread, so the source gives up its claim.
  other.joinable_ = false;
}

Thread::~Thread() { join(); }

void Thread::join() {
  // Lets the destructor run after an explicit join, or on a moved-from object.
  if (!joinable_) return;
  pthread_join(thread_, nullptr);
  joinable_ = false;
}

}  // namespace smelter::util
