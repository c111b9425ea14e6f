/*
 * Runs the Go formatter on the program's scheduler: GoFmt completes the caller's options with
 * SchedulerRunner, calls the formatter and turns a failed result into an exception.
 */
#include "private/util/gofmt.h"

#include "private/util/failure.h"
#include "private/util/parallel.h"

namespace smelter::util {
gofmt::Runner SchedulerRunner() {
  gofmt::Runner r;
  r.deep = [](const std::function<void()>& fn) { RunOnScheduler(fn); };
  r.each = [](size_t n, const std::function<void(size_t)>& fn) { ParallelFor(n, fn); };
  r.jobs = Parallelism();
  return r;
}

std::string GoFmt(std::string_view source, const gofmt::FormatOptions& options) {
  // Works on a copy: a zero piece size takes the default, and a runner set by the caller is
  // replaced.
  gofmt::FormatOptions o = options;
  if (o.piece_bytes == 0) o.piece_bytes = kFormatPieceBytes;
  o.runner = SchedulerRunner();
  gofmt::FormatResult r = gofmt::Format(source, o);
  if (!r.ok) {
    std::string msg = r.error;
    // A source too large to format is too large to show.
    if (r.error != gofmt::kSourceTooLarge) {
      msg += "\nOriginal code:\n";
      msg += source;
    }
    throw Failure(msg);
  }
  return std::move(r.output);
}

}  // namespace smelter::util
