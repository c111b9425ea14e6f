// The Go formatter as the generator uses it: on the scheduler, failing with
// a Failure.
#pragma once

#include <string>
#include <string_view>

#include "private/gofmt/gofmt.h"

namespace smelter::util {

// The scheduler as the formatter's runner: its threads' stacks of
// kSchedulerStackBytes (the caller's, raised to that size, when the
// scheduler runs on the caller alone), and as many pieces at once as the job
// count.
gofmt::Runner SchedulerRunner();

// Format() on the scheduler, a large file in pieces, or raise a Failure with
// the text "<error>\nOriginal code:\n<source>".
std::string GoFmt(std::string_view source, const gofmt::FormatOptions& options = {});

}  // namespace smelter::util
