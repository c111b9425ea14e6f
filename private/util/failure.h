// Failures raised by loading, the passes and rendering, with the trace of
// what was being worked on when they were raised.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "private/util/json_source.h"

namespace smelter::util {

// An unrecoverable error carrying the system's text. It snapshots the frames
// of the raising thread's trace when it is constructed, and the position of
// the thread's innermost TraceAt guard, if any.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& message);
  // A failure with the given frames, for one raised elsewhere (on another
  // thread) that is handed on.
  Failure(const std::string& message, std::vector<std::string> trace);
  const std::vector<std::string>& Trace() const { return trace_; }
  // Adds the position of the model value that caused the failure (nothing
  // when it is nowhere); of several, they are told in the order added.
  Failure& At(const SourcePos& pos);
  // Adds the positions that another failure carries.
  Failure& AtSameAs(const Failure& other);

 private:
  std::vector<std::string> trace_;
  bool guardAt_ = false;  // whether the last frame is the TraceAt guard's position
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

// The positions a failure's frames carry ("<path>:<line>:<column>"), in
// the order they are told.
std::vector<std::string> TraceLocations(const std::vector<std::string>& frames);

// Readable form of a trace: first one "  at <path>:<line>:<column>" line per
// position the failure carries, then one "  in <frame>" line per frame,
// innermost first, each ended by a line feed, the frame as MessageText
// (goquote.h) escapes it; empty for an empty trace.
std::string FormatTrace(const std::vector<std::string>& frames);

}  // namespace smelter::util
