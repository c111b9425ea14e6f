// The Go formatter as the generator uses it: on the scheduler, failing with
// a Failure.
#pragma once

#include <string>
#include <string_view>

#include "private/gofmt/gofmt.h"

namespace smelter::util {

// Files below twice this size are formatted in one piece; larger ones in
// pieces of about this size, side by side on the scheduler.
inline constexpr size_t kFormatPieceBytes = size_t{96} << 10;

// The scheduler as the formatter's runner: its threads' stacks of
// kSchedulerStackBytes (the caller's, raised to that size, when the
// scheduler runs on the caller alone), and as many pieces at once as the job
// count.
gofmt::Runner SchedulerRunner();

// Format() on the scheduler, a large file in pieces, or raise a Failure with
// the text "<error>\nOriginal code:\n<source>" (the error alone for a source
// too large).
std::string GoFmt(std::string_view source, const gofmt::FormatOptions& options = {});

}  // namespace smelter::util
