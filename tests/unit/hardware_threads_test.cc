// The usable hardware thread count under control-group CPU quotas, read
// from a made-up file tree.
#include "private/util/hardware_threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace smelter::util {
namespace {

namespace fs = std::filesystem;

// Writes small proc and cgroup file trees under the temporary directory and checks the CPU limit
// read from each. The table pairs a set of files with the expected limit, and its loop rebuilds
// one shared directory per row, so a row sees just its own files. The last test builds no tree and
// checks the running machine instead, where a quota may or may not be set.
constexpr const char* kV2Mount = "30 25 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// The cpu and memory controllers are mounted apart here, so the quota must be looked up under the
// mount that carries cpu, in a directory whose own name holds a comma.
constexpr const char* kV1Mount =
    "36 27 0:32 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw - cgroup cgroup rw,cpu,cpuacct\n"
    "38 36 0:34 / /sys/fs/cgroup/memory rw - cgroup cgroup rw,memory\n";

struct Case {
  const char* name;
  std::map<std::string, std::string> files;  // relative to the root
  std::optional<unsigned> want;
};

TEST(HardwareThreads, CgroupCpuQuota) {
  // The limit is quota over period, rounded up and at least one: 150000 / 100000 gives 2, 250000 /
  // 50000 gives 5. With /outer as the mount's root, the group /outer/in ner is found at "in ner"
  // below the mount point.
  const Case cases[] = {
      {"v2 quota rounds up",
       {{"proc/self/cgroup", "0::/job\n"},
        {"proc/self/mountinfo", kV2Mount},
        {"sys/fs/cgroup/job/cpu.max", "150000 100000\n"}},
       2},
      {"v2 below one thread is one",
       {{"proc/self/cgroup", "0::/job\n"},
        {"proc/self/mountinfo", kV2Mount},
        {"sys/fs/cgroup/job/cpu.max", "20000 100000\n"}},
       1},
      {"v2 max is no limit",
       {{"proc/self/cgroup", "0::/job\n"},
        {"proc/self/mountinfo", kV2Mount},
        {"sys/fs/cgroup/job/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"v2 a group above limits more",
       {{"proc/self/cgroup", "0::/a/b\n"},
        {"proc/self/mountinfo", kV2Mount},
        {"sys/fs/cgroup/a/cpu.max", "300000 100000\n"},
        {"sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}},
       3},
      {"v2 in a namespace, at the mount's root",
       {{"proc/self/cgroup", "0::/\n"},
        {"proc/self/mountinfo", kV2Mount},
        {"sys/fs/cgroup/cpu.max", "400000 100000\n"}},
       4},
      {"v2 mount of a subtree, blank escaped",
       {{"proc/self/cgroup", "0::/outer/in ner\n"},
        {"proc/self/mountinfo", "30 25 0:26 /outer /mnt/c\\040g rw - cgroup2 none rw\n"},
        {"mnt/c g/in ner/cpu.max", "250000 50000\n"}},
       5},
      {"v2 group outside the mounted subtree",
       {{"proc/self/cgroup", "0::/elsewhere\n"},
        {"proc/self/mountinfo", "30 25 0:26 /outer /mnt/cg rw - cgroup2 none rw\n"},
        {"mnt/cg/cpu.max", "100000 100000\n"}},
       std::nullopt},
      {"v2 without cpu.max", {{"proc/self/cgroup", "0::/job\n"}, {"proc/self/mountinfo", kV2Mount}}, std::nullopt},
      {"v2 malformed cpu.max",
       {{"proc/self/cgroup", "0::/job\n"}, {"proc/self/mountinfo", kV2Mount}, {"sys/fs/cgroup/job/cpu.max", "lots\n"}},
       std::nullopt},
      {"v1 cpu controller",
       {{"proc/self/cgroup", "5:memory:/job\n3:cpu,cpuacct:/job\n0::/\n"},
        {"proc/self/mountinfo", kV1Mount},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "250000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1 unlimited",
       {{"proc/self/cgroup", "3:cpu,cpuacct:/job\n"},
        {"proc/self/mountinfo", kV1Mount},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"no proc files", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    const fs::path root = fs::path(::testing::TempDir()) / "hardware_threads";
    // The rows share this directory: the root cpu.max written for the namespace row would
    // otherwise still be there for the row without cpu.max.
    fs::remove_all(root);
    for (const auto& [path, text] : c.files) {
      fs::create_directories((root / path).parent_path());
      // The unnamed stream closes at the end of the statement, so the text is written out before
      // the limit is read.
      std::ofstream(root / path) << text;
    }
    EXPECT_EQ(CgroupCpuLimit(root.string()), c.want) << c.name;
  }
}

TEST(HardwareThreads, AtLeastOneAndWithinTheMachine) {
  const unsigned n = UsableHardwareThreads();
  EXPECT_GE(n, 1u);
  std::optional<unsigned> quota = CgroupCpuLimit("/");
  // Without a quota there is no upper bound to compare with, so just the minimum of one is
  // checked.
  if (quota) {
    EXPECT_LE(n, *quota);
  }
}

}  // namespace
}  // namespace smelter::util
