// Running a piece of work on a thread with a large stack.
#pragma once

#include <cstddef>
#include <functional>

namespace smelter::gofmt {

// Sources below this size are formatted on the caller's stack. The parser
// bounds nesting and operator chains, and within those bounds a tree's walk
// fits in a few megabytes: the default stack of a process or a thread, and
// far less than the stacks of the scheduler's threads (util/parallel.h).
// Larger sources may come from callers with smaller stacks and move to a
// scheduler thread. Sanitizer builds, whose frames are many times larger,
// use the large stack for every source.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kSmallSource = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr size_t kSmallSource = 0;
#else
inline constexpr size_t kSmallSource = 4 * 1024 * 1024;
#endif
#else
inline constexpr size_t kSmallSource = 4 * 1024 * 1024;
#endif

// Runs fn on a thread whose stack holds deep recursion (a scheduler thread:
// the caller itself when it is one) and waits for it.
void RunWithLargeStack(const std::function<void()>& fn);

}  // namespace smelter::gofmt
