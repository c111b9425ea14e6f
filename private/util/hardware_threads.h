// How many hardware threads the process can use.
#pragma once

#include <optional>
#include <string>

namespace smelter::util {

// The hardware threads this process may use: the CPUs of its affinity mask,
// fewer when the CPU quota of its control group (or of any group above it)
// allows less, rounded up to whole threads. At least one. The affinity is
// asked each time, the quota only the first time. The default job count and
// the formatter's parallelism both come from here.
unsigned UsableHardwareThreads();

// The least CPU quota, in whole threads rounded up (at least one), of the
// control group of this process and the groups above it, read below `root`
// ("/" for the running system): the group's path from proc/self/cgroup, the
// place of its hierarchy from proc/self/mountinfo, the quota from cpu.max
// (version 2) or cpu.cfs_quota_us over cpu.cfs_period_us (version 1).
// Nothing when no group limits the CPU time or nothing can be read.
std::optional<unsigned> CgroupCpuLimit(const std::string& root);

}  // namespace smelter::util
