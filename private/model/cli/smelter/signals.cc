#include "private/model/cli/smelter/signals.h"

#include <atomic>
#include <csignal>

#include <signal.h>
#include <unistd.h>

#include "private/util/fileutil.h"

namespace smelter::cli {
namespace {

std::atomic<int> g_stop{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

// The first signal asks for a stop at the next file boundary; a second one
// ends the process at once, removing the named temporary files first (the
// files being written are anonymous until then and vanish with the process;
// the targets stay as they were).
extern "C" void OnStopSignal(int sig) {
  int none = 0;
  if (g_stop.compare_exchange_strong(none, sig, std::memory_order_relaxed)) return;
  util::RemoveTemporariesInFlight();
  ::_exit(128 + sig);
}

void Handle(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // Not restarted: a read that waits is interrupted, and ends when the stop is
  // asked for (every read and write loop goes on after an interruption
  // otherwise); the flag is checked between files.
  sa.sa_flags = 0;
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  util::SetStopCheck([] { return StopSignal() != 0; });
  Handle(SIGTERM);
  Handle(SIGINT);
}

int StopSignal() { return g_stop.load(std::memory_order_relaxed); }

void RequestStop(int sig) {
  int none = 0;
  g_stop.compare_exchange_strong(none, sig, std::memory_order_relaxed);
}

void ClearStopRequest() { g_stop.store(0, std::memory_order_relaxed); }

}  // namespace smelter::cli
