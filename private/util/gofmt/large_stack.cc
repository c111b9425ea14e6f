#include "private/util/gofmt/large_stack.h"

#include "private/util/parallel.h"

namespace smelter::gofmt {

void RunWithLargeStack(const std::function<void()>& fn) {
  // The scheduler's threads all have deep stacks; any other thread hands the
  // work to one of them and waits.
  util::RunOnScheduler(fn);
}

}  // namespace smelter::gofmt
