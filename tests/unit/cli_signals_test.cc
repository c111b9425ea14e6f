// SIGTERM and SIGINT ask the run to stop (a second one ends it at once);
// SIGPIPE stops nothing.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "private/model/cli/smelter/driver.h"
#include "private/model/cli/smelter/signals.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::cli {
namespace {

namespace fs = std::filesystem;

// Runs body in a child process (handlers are process-wide); its exit status.
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(CliSignals, HandlersRecordTheFirstStopSignal) {
  struct Case {
    const char* name;
    std::function<int()> body;
    int status = 0;
  } cases[] = {
      // A second signal ends the process at once, with 128 + that signal.
      {"SIGTERM then SIGINT",
       [] {
         InstallSignalHandlers();
         ::raise(SIGTERM);
         if (StopSignal() != SIGTERM) return 1;
         ::raise(SIGINT);
         return 2;
       },
       128 + SIGINT},
      {"SIGINT twice",
       [] {
         InstallSignalHandlers();
         ::raise(SIGINT);
         ::raise(SIGINT);
         return 2;
       },
       128 + SIGINT},
      {"SIGINT",
       [] {
         InstallSignalHandlers();
         ::raise(SIGINT);
         return StopSignal() == SIGINT ? 0 : 1;
       }},
      {"SIGPIPE is ignored",
       [] {
         InstallSignalHandlers();
         ::raise(SIGPIPE);
         return StopSignal() == 0 ? 0 : 1;
       }},
      {"a signal ignored at start stays ignored",
       [] {
         ::signal(SIGINT, SIG_IGN);
         InstallSignalHandlers();
         ::raise(SIGINT);
         return StopSignal() == 0 ? 0 : 1;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(InChild(c.body), c.status) << c.name;
}

// A run asked to stop before it starts a task loads and writes nothing and
// ends with 128 + the signal.
TEST(CliSignals, StoppedRunEndsWith128PlusTheSignal) {
  ScratchDir scratch;
  const fs::path root = scratch.path();
  fs::path dir = root / "models" / "fleet" / "2016-04-01";
  fs::create_directories(dir);
  std::ofstream(dir / "api-2.json") << R"({"metadata": {"serviceFullName": "Fleet", "protocol": "json"},
    "operations": {"GetStatus": {"name": "GetStatus"}}, "shapes": {}})";
  for (int sig : {SIGTERM, SIGINT}) {
    std::vector<std::string> args = {"smelter", "-path", (root / "out").string(), (dir / "api-2.json").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    RequestStop(sig);
    ::testing::internal::CaptureStdout();
    int status = cli::Run(static_cast<int>(args.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    ClearStopRequest();
    EXPECT_EQ(status, 128 + sig);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(root / "out"));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace smelter::cli
