// Running a piece of work on a thread with a large stack.
#pragma once

#include <cstddef>
#include <functional>

namespace smelter::gofmt {

// Sources below this size are formatted on the caller's stack: the parser
// bounds nesting and operator chains, and within those bounds a tree's walk
// fits in a couple of megabytes. Sanitizer builds, whose frames are many
// times larger, use the large stack for every source.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr size_t kSmallSource = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr size_t kSmallSource = 0;
#else
inline constexpr size_t kSmallSource = 16 * 1024;
#endif
#else
inline constexpr size_t kSmallSource = 16 * 1024;
#endif

// Runs fn on a new thread whose stack holds deep recursion (the memory is
// reserved, and only what is used is ever touched), and waits for it. Falls
// back to the caller's thread if no such thread can be made.
void RunWithLargeStack(const std::function<void()>& fn);

}  // namespace smelter::gofmt
