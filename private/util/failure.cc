/*
 * Keeps one stack of frames per thread, which scope guards push and pop and which a Failure copies
 * when constructed, before unwinding pops them.
 */
#include "private/util/failure.h"

#include <utility>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {
thread_local std::vector<std::string> g_trace;
}

Failure::Failure(const std::string& message) : std::runtime_error(message), trace_(g_trace) {}
Failure::Failure(const std::string& message, std::vector<std::string> trace)
    : std::runtime_error(message), trace_(std::move(trace)) {}

TraceFrame::TraceFrame(std::string what) { g_trace.push_back(std::move(what)); }
// Pops whatever frame is last, so guards on a thread must end in reverse order of construction.
TraceFrame::~TraceFrame() { g_trace.pop_back(); }

TraceContext::TraceContext(std::vector<std::string> frames) : saved_(std::move(g_trace)) {
  g_trace = std::move(frames);
}
// Must run on the thread that constructed it, since g_trace is thread-local.
TraceContext::~TraceContext() { g_trace = std::move(saved_); }

const std::vector<std::string>& CurrentTrace() { return g_trace; }

std::string FormatTrace(const std::vector<std::string>& frames) {
  std::string out;
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    out += "  in ";
    out += MessageText(*it);
    out += '\n';
  }
  return out;
}

}  // namespace smelter::util
