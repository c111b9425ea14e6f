#include "private/util/failure.h"

#include <utility>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {
thread_local std::vector<std::string> g_trace;

// A position travels in the trace as a frame of its own, behind this mark,
// so that it goes wherever the frames go.
constexpr char kAtMark = '\x1F';

bool IsAtFrame(const std::string& f) { return !f.empty() && f[0] == kAtMark; }

}  // namespace

Failure::Failure(const std::string& message) : std::runtime_error(message), trace_(g_trace) {
  if (SourcePos at = CurrentTraceAt()) {
    trace_.push_back(kAtMark + at.Text());
    guardAt_ = true;
  }
}

Failure& Failure::At(const SourcePos& pos) {
  if (!pos) return *this;
  // A position given by the raiser takes the place of the guard's.
  if (guardAt_) trace_.pop_back();
  guardAt_ = false;
  trace_.push_back(kAtMark + pos.Text());
  return *this;
}

Failure& Failure::AtSameAs(const Failure& other) {
  for (const std::string& f : other.trace_) {
    if (!IsAtFrame(f)) continue;
    if (guardAt_) trace_.pop_back();
    guardAt_ = false;
    trace_.push_back(f);
  }
  return *this;
}

Failure::Failure(const std::string& message, std::vector<std::string> trace)
    : std::runtime_error(message), trace_(std::move(trace)) {}

TraceFrame::TraceFrame(std::string what) { g_trace.push_back(std::move(what)); }
TraceFrame::~TraceFrame() { g_trace.pop_back(); }

TraceContext::TraceContext(std::vector<std::string> frames) : saved_(std::move(g_trace)) {
  g_trace = std::move(frames);
}
TraceContext::~TraceContext() { g_trace = std::move(saved_); }

const std::vector<std::string>& CurrentTrace() { return g_trace; }

std::vector<std::string> TraceLocations(const std::vector<std::string>& frames) {
  std::vector<std::string> out;
  for (const std::string& f : frames) {
    if (IsAtFrame(f)) out.push_back(f.substr(1));
  }
  return out;
}

std::string FormatTrace(const std::vector<std::string>& frames) {
  std::string out;
  for (const std::string& f : frames) {
    if (!IsAtFrame(f)) continue;
    out += "  at ";
    out += MessageText(std::string_view(f).substr(1));
    out += '\n';
  }
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (IsAtFrame(*it)) continue;
    out += "  in ";
    out += MessageText(*it);
    out += '\n';
  }
  return out;
}

}  // namespace smelter::util
