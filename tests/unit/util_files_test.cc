#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/std_descriptors.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::util {
namespace {

TEST(Paths, CleanJoinAndDir) {
  struct Case {
    const char* in;
    const char* clean;
  } cases[] = {
      {"", "."},  {"out/", "out"}, {"out//x/./y", "out/x/y"}, {"a/b/../c", "a/c"}, {"../a", "../a"}, {"/../a", "/a"},
      {"/", "/"}, {"a/..", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.clean) << c.in;
  EXPECT_EQ(JoinPath("out/", "widgets"), "out/widgets");
  EXPECT_EQ(JoinPath("service", "widgets/widgetsiface"), "service/widgets/widgetsiface");
  EXPECT_EQ(DirName("models/apis/w/1/api-2.json"), "models/apis/w/1");
  EXPECT_EQ(DirName("api-2.json"), ".");
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.Str(); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  ScratchDir scratch_;
  std::string dir_;
};

TEST_F(FilesTest, WriteReplacesWholeFileWithModeAndLeavesNothingElse) {
  std::string path = dir_ + "/api.go";
  ASSERT_FALSE(WriteFileAtomic(path, "old content that is longer\n"));
  ASSERT_FALSE(WriteFileAtomic(path, "new\n"));
  EXPECT_EQ(ReadFile(path), "new\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0664u & ~mask);
  EXPECT_EQ(Entries(), std::vector<std::string>{"api.go"});
}

TEST_F(FilesTest, WriteIntoMissingDirectoryNamesThePath) {
  std::string path = dir_ + "/missing/api.go";
  auto err = WriteFileAtomic(path, "x");
  ASSERT_TRUE(err);
  EXPECT_EQ(*err, "open " + path + ": no such file or directory");
}

TEST_F(FilesTest, ReadAndStatErrorsNameThePath) {
  std::string path = dir_ + "/nope.json";
  try {
    ReadFile(path);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), "open " + path + ": no such file or directory");
  }
  bool notExist = false;
  auto err = StatFile(path, &notExist);
  ASSERT_TRUE(err);
  EXPECT_TRUE(notExist);
  EXPECT_EQ(*err, "stat " + path + ": no such file or directory");
  EXPECT_FALSE(StatFile(dir_, nullptr));
}

TEST_F(FilesTest, MakeDirsCreatesParentsAndFailsBelowAFile) {
  EXPECT_TRUE(MakeDirs(dir_ + "/a/b/c"));
  EXPECT_TRUE(MakeDirs(dir_ + "/a/b/c"));
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/f", "x"));
  EXPECT_FALSE(MakeDirs(dir_ + "/f/sub"));
}

// The step that fails is the one named, as mkdir -p names it; a dry run
// creates nothing and meets the same failures.
TEST_F(FilesTest, CreateDirsNamesTheStepThatFails) {
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/f", "x"));
  ASSERT_EQ(::symlink("nowhere", (dir_ + "/dangling").c_str()), 0);
  struct Case {
    std::string path, error;
  } cases[] = {
      {dir_ + "/a/b/c", ""},
      {dir_ + "/f/sub/x", "mkdir " + dir_ + "/f/sub: not a directory"},
      {dir_ + "/f", "mkdir " + dir_ + "/f: file exists"},
      {dir_ + "/dangling/x", "mkdir " + dir_ + "/dangling: file exists"},
  };
  for (bool dryRun : {true, false}) {
    for (const Case& c : cases) {
      std::optional<std::string> err = CreateDirs(c.path, dryRun);
      EXPECT_EQ(err.value_or(""), c.error) << c.path << (dryRun ? " (dry run)" : "");
    }
    struct stat st;
    EXPECT_EQ(::stat((dir_ + "/a/b/c").c_str(), &st) == 0, !dryRun);
  }
}

// The dry run meets what the write then meets: the same error, and a change
// exactly where the write changes the file.
TEST_F(FilesTest, WriteDryRunForetellsTheWrite) {
  const std::string data = "package p\n";
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/target.go", data));
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool changes;  // or, for a directory, the rename fails
  } cases[] = {
      {"absent", [](const std::string&) {}, true},
      {"the same", [&](const std::string& p) { ASSERT_FALSE(WriteFileAtomic(p, data)); }, false},
      {"other text", [&](const std::string& p) { ASSERT_FALSE(WriteFileAtomic(p, "package q\n")); }, true},
      {"longer", [&](const std::string& p) { ASSERT_FALSE(WriteFileAtomic(p, data + "//\n")); }, true},
      {"shorter", [&](const std::string& p) { ASSERT_FALSE(WriteFileAtomic(p, "package")); }, true},
      {"empty", [&](const std::string& p) { ASSERT_FALSE(WriteFileAtomic(p, "")); }, true},
      {"a link to the same", [&](const std::string& p) { ASSERT_EQ(::symlink("target.go", p.c_str()), 0); }, true},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, true},
      {"a directory", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir_ + "/f" + std::to_string(n++) + ".go";
    c.make(path);
    struct stat st {};
    const bool dir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    const std::string error = dir ? "rename " + path + ": is a directory" : "";
    bool changes = !c.changes;
    EXPECT_EQ(WriteFileAtomicDryRun(path, data, &changes).value_or(""), error) << c.name;
    EXPECT_EQ(changes, c.changes) << c.name;
    EXPECT_EQ(WriteFileAtomic(path, data).value_or(""), error) << c.name;
  }
}

// A file is read up to the size its status reports: a pseudo-file that
// reports none and yields more is a failure, not an endless read.
TEST_F(FilesTest, ReadStopsAtTheReportedSize) {
  const std::string path = dir_ + "/status.json";
  ASSERT_EQ(::symlink("/proc/self/status", path.c_str()), 0);
  try {
    ReadFile(path);
    ADD_FAILURE() << "read";
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), "read " + path + ": the file holds more than its reported size");
  }
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/plain.json", "{}"));
  EXPECT_EQ(ReadFile(dir_ + "/plain.json"), "{}");
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/empty.json", ""));
  EXPECT_EQ(ReadFile(dir_ + "/empty.json"), "");
}

// Files that are not regular are refused by name, before anything is read
// from them: a FIFO without a writer would block the open or the read for
// ever, a device such as /dev/zero never ends. A directory still opens and
// fails on reading, as before.
TEST_F(FilesTest, ReadRefusesFilesThatAreNotRegular) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
  } cases[] = {
      {"null.json", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; }},
      {"fifo.json", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"zero.json", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
      {"tty.json", [](const std::string& p) { return ::symlink("/dev/tty", p.c_str()) == 0; }},
  };
  ::alarm(20);  // a blocked read ends the test instead of hanging it
  for (const Case& c : cases) {
    std::string path = dir_ + "/" + c.name;
    ASSERT_TRUE(c.make(path)) << c.name;
    try {
      std::string data = ReadFile(path);
      ADD_FAILURE() << c.name << ": read " << data.size() << " bytes";
      break;
    } catch (const Failure& f) {
      EXPECT_EQ(std::string(f.what()), "open " + path + ": not a regular file");
    }
  }
  ::alarm(0);
  try {
    ReadFile(dir_);
    ADD_FAILURE() << "a directory was read";
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), "read " + dir_ + ": is a directory");
  }
}

// Standard descriptors that are closed when the program starts are opened on
// /dev/null, so that no file the program opens later takes their place;
// descriptors that are open stay as they are.
TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}, {}};
  for (const auto& closed : cases) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Three descriptors that are not /dev/null, kept where they are unless closed.
      int pipefd[2];
      if (::pipe(pipefd) != 0) ::_exit(10);
      for (int fd = 0; fd <= 2; ++fd) ::dup2(pipefd[1], fd);
      for (int fd : closed) ::close(fd);
      OpenClosedStandardDescriptors();
      for (int fd = 0; fd <= 2; ++fd) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) ::_exit(20 + fd);
        bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
        bool isNull = S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
        if (isNull != wasClosed) ::_exit(30 + fd);
        if (isNull && (::fcntl(fd, F_GETFD) & FD_CLOEXEC)) ::_exit(40 + fd);
      }
      // The next file opened does not land on a standard descriptor.
      if (::open("/dev/null", O_RDONLY) <= 2) ::_exit(50);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "closed: " << closed.size() << " descriptors, first "
                                      << (closed.empty() ? -1 : closed[0]);
  }
}

// A process ending at once removes the named temporaries its writes have at
// that moment, and only those.
TEST_F(FilesTest, TemporariesInFlightAreRemovedBeforeAnAbruptEnd) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto touch = [&](const char* name) {
      std::string p = dir_ + "/" + name;
      return WriteFileAtomic(p, "x") ? std::string() : p;
    };
    std::string a = touch(".a.tmp-1-0"), b = touch(".b.tmp-1-1"), c = touch(".c.tmp-1-2"), d = touch("d");
    if (a.empty() || b.empty() || c.empty() || d.empty()) ::_exit(10);
    InFlightTemporary ta, tb, tc, moved;
    ta.Set(a);
    tb.Set(b);
    tb.Clear();  // renamed meanwhile: no longer marked
    moved.Set(dir_ + "/elsewhere");
    moved.Set(c);  // the later path replaces the earlier one
    RemoveTemporariesInFlight();
    InFlightTemporary late;
    late.Set(d);  // marked after the sweep began: not kept
    RemoveTemporariesInFlight();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> got = Entries();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{".b.tmp-1-1", "d"}));
}

// A pid that no process has (a child that has ended and been reaped).
pid_t EndedPid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// A temporary file of an earlier run that was killed between naming it and
// renaming it is removed by the next write of its target; anything else that
// only looks like one stays, as does the temporary of a run still going.
TEST_F(FilesTest, WriteRemovesStaleTemporariesOfItsTarget) {
  const std::string dead = std::to_string(EndedPid());
  const std::string live = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {".api.go.tmp-" + dead + "-0", true},
      {".api.go.tmp-" + dead + "-17", true},
      {".api.go.tmp-" + live + "-3", false},  // its writer may still rename it
      {".api.go.tmp-" + dead + "-x", false},
      {".api.go.tmp-" + dead + "-1.bak", false},
      {".api.go.tmp-" + dead + "-", false},
      {".api.go.tmp--1", false},
      {".api.go.tmp-+" + dead + "-1", false},
      {"api.go.tmp-" + dead + "-1", false},
      {".api.go.tmp-" + dead + "-1~", false},
      {".service.go.tmp-" + dead + "-1", false},  // another target, not written here
      {".api.go.orig", false},
  };
  for (const Case& c : cases) ASSERT_FALSE(WriteFileAtomic(dir_ + "/" + c.name, "stale\n")) << c.name;
  // A directory or a link of that pattern is not a file this writer left.
  ASSERT_EQ(::mkdir((dir_ + "/.api.go.tmp-" + dead + "-5").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("api.go", (dir_ + "/.api.go.tmp-" + dead + "-6").c_str()), 0);

  ASSERT_FALSE(WriteFileAtomic(dir_ + "/api.go", "new\n"));
  std::vector<std::string> want = {"api.go", ".api.go.tmp-" + dead + "-5", ".api.go.tmp-" + dead + "-6"};
  for (const Case& c : cases) {
    if (!c.removed) want.push_back(c.name);
  }
  std::vector<std::string> got = Entries();
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

// Within a run that reads each directory once, a write still removes the
// stale temporaries of its target that were there when the directory was
// first read; one left after that stays for the next run.
TEST_F(FilesTest, OneScanPerDirectoryRemovesWhatTheFirstScanFound) {
  const std::string dead = std::to_string(EndedPid());
  auto stale = [&](const std::string& target, int n) {
    const std::string name = "." + target + ".tmp-" + dead + "-" + std::to_string(n);
    std::ofstream(dir_ + "/" + name) << "stale\n";
    return name;
  };
  const std::string a = stale("a.txt", 0), b = stale("b.txt", 1);
  std::vector<std::string> got;
  {
    const ScanEachDirectoryOnce scans;
    ASSERT_FALSE(WriteFileAtomic(dir_ + "/a.txt", "a\n"));
    const std::string late = stale("b.txt", 2);
    ASSERT_FALSE(WriteFileAtomic(dir_ + "/b.txt", "b\n"));
    got = Entries();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{late, "a.txt", "b.txt"}));
  }
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/b.txt", "b\n"));  // out of the run: the directory is read again
  got = Entries();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
}  // namespace smelter::util
