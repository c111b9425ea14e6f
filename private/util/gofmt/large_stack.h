// Running a piece of work on a thread with a large stack.
#pragma once

#include <cstddef>
#include <functional>

namespace smelter::gofmt {

// Sources below this size are formatted on the caller's stack. The parser
// bounds nesting and operator chains, and within those bounds a tree's walk
// fits in a few megabytes: the default stack of a process or a thread, and
// far less than the stacks of the project's own threads (util::Thread).
// Larger sources may come from callers with smaller stacks and move to a
// thread of their own. Sanitizer builds, whose frames are many times larger,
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

// Runs fn on a new thread whose stack holds deep recursion (the memory is
// reserved, and only what is used is ever touched), and waits for it. Falls
// back to the caller's thread if no such thread can be made.
void RunWithLargeStack(const std::function<void()>& fn);

}  // namespace smelter::gofmt
