// Failures raised by loading, the passes and rendering, with the trace of
// what was being worked on when they were raised.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace smelter::util {

// An unrecoverable error carrying the system's text. It snapshots the frames
// of the raising thread's trace when it is constructed.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message);
  // A failure with the given frames, for one raised elsewhere (on another
  // thread) that is handed on.
  Failure(const std::string& message, std::vector<std::string> trace);
  const std::vector<std::string>& Trace() const { return trace_; }

 private:
  std::vector<std::string> trace_;
};

// Scope guard: pushes a frame such as "api.go" or "operation CreateWidget"
// onto the thread's trace for as long as it lives.
class TraceFrame {
 public:
  explicit TraceFrame(std::string what);
  ~TraceFrame();
  TraceFrame(const TraceFrame&) = delete;
  TraceFrame& operator=(const TraceFrame&) = delete;
};

// Scope guard for work done on behalf of another thread (a task of a
// parallel loop): for as long as it lives, the thread's trace is the given
// frames (the asking thread's), so that a failure raised in the task carries
// the same frames as if the asking thread had raised it; the thread's own
// trace is back afterwards.
class TraceContext {
 public:
  explicit TraceContext(std::vector<std::string> frames);
  ~TraceContext();
  TraceContext(const TraceContext&) = delete;
  TraceContext& operator=(const TraceContext&) = delete;

 private:
  std::vector<std::string> saved_;
};

// The frames of the current thread, outermost first.
const std::vector<std::string>& CurrentTrace();

// Readable form of a trace: one "  in <frame>" line per frame, innermost
// first, each ended by a line feed, the frame as MessageText (goquote.h)
// escapes it; empty for an empty trace.
std::string FormatTrace(const std::vector<std::string>& frames);

}  // namespace smelter::util
