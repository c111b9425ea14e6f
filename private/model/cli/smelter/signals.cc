#include "private/model/cli/smelter/signals.h"

#include <atomic>
#include <csignal>

#include <signal.h>

namespace smelter::cli {
namespace {

std::atomic<int> g_stop{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written from a signal handler");

extern "C" void OnStopSignal(int sig) { RequestStop(sig); }

void Handle(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;  // reads and waits go on; the flag is checked between files
  ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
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
