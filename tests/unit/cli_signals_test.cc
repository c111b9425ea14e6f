// SIGTERM and SIGINT ask the run to stop (a second one ends it at once);
// SIGPIPE stops nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "private/model/cli/smelter/driver.h"
#include "private/model/cli/smelter/signals.h"
#include "private/util/fileutil.h"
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
      // A read that waits when the stop comes is interrupted, not restarted.
      {"the handlers restart nothing they interrupt",
       [] {
         InstallSignalHandlers();
         for (int sig : {SIGTERM, SIGINT}) {
           struct sigaction sa {};
           if (::sigaction(sig, nullptr, &sa) != 0 || (sa.sa_flags & SA_RESTART) != 0) return 1;
         }
         return 0;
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
  const fs::path root = scratch.Path();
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

// A second signal that comes while other threads are giving their files a
// name leaves no temporary behind: many threads write small files without
// pause (so some are always between naming and renaming), and the second
// signal arrives at a different moment each time.
TEST(CliSignals, SecondSignalDuringWritesLeavesNoTemporary) {
  ScratchDir scratch;
  const fs::path root = scratch.Path();
  for (int round = 0; round < 20; ++round) {
    std::string name = "r";
    name += std::to_string(round);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      ::alarm(30);  // a child that never ends fails the round instead of hanging the test
      InstallSignalHandlers();
      std::vector<std::thread> writers;
      for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&dir, t] {
          std::string file = std::to_string(t);
          file.insert(0, 1, 'f');
          file += ".go";
          const std::string target = (dir / file).string();
          for (;;) (void)util::WriteFileAtomic(target, "package p\n", 0664);
        });
      }
      (void)!::write(fds[1], "x", 1);  // the writers are running
      // Tell when the first signal has been taken (two signals sent before
      // the first is delivered count as one).
      while (StopSignal() == 0) ::usleep(100);
      (void)!::write(fds[1], "s", 1);
      for (auto& w : writers) w.join();
      ::_exit(0);
    }
    ::close(fds[1]);
    char c;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::usleep(static_cast<useconds_t>(1000 + 397 * round));
    ::kill(pid, SIGINT);
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::close(fds[0]);
    ::usleep(static_cast<useconds_t>(100 * (round % 5)));
    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << "round " << round;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "round " << round << " left " << name;
    }
  }
}

}  // namespace
}  // namespace smelter::cli
