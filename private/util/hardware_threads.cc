#include "private/util/hardware_threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace smelter::util {
namespace {

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = std::min(text.find(sep, start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// A whole number of at most 18 digits; nothing for anything else.
std::optional<int64_t> Number(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.remove_suffix(1);
  if (s.empty() || s.size() > 18) return std::nullopt;
  int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// ceil(quota / period), at least one; nothing unless both are positive.
std::optional<unsigned> Threads(std::optional<int64_t> quota, std::optional<int64_t> period) {
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  int64_t n = (*quota + *period - 1) / *period;
  return static_cast<unsigned>(std::clamp<int64_t>(n, 1, 1 << 20));
}

// The quota one group directory sets, if any.
std::optional<unsigned> QuotaOf(const std::string& dir, bool v2) {
  if (v2) {
    std::optional<std::string> max = ReadText(dir + "/cpu.max");  // "<quota|max> <period>"
    if (!max) return std::nullopt;
    std::vector<std::string> f = Split(*max, ' ');
    if (f.size() < 2) return std::nullopt;
    return Threads(Number(f[0]), Number(f[1]));
  }
  std::optional<std::string> quota = ReadText(dir + "/cpu.cfs_quota_us");  // -1 when unlimited
  std::optional<std::string> period = ReadText(dir + "/cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  return Threads(Number(*quota), Number(*period));
}

// Mountinfo escapes blanks and backslashes in paths as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

struct Mount {
  std::string root;   // the group path mounted there
  std::string point;  // where
};

// The mounts of the version 2 hierarchy (v2), or of the version 1
// hierarchies holding the cpu controller.
std::vector<Mount> MountsOf(const std::string& mountinfo, bool v2) {
  std::vector<Mount> mounts;
  for (const std::string& line : Split(mountinfo, '\n')) {
    std::vector<std::string> f = Split(line, ' ');
    auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
    const std::string& type = dash[1];
    if (v2 ? type != "cgroup2" : type != "cgroup") continue;
    if (!v2) {
      std::vector<std::string> options = Split(dash[3], ',');
      if (std::find(options.begin(), options.end(), "cpu") == options.end()) continue;
    }
    mounts.push_back({Unescape(f[3]), Unescape(f[4])});
  }
  return mounts;
}

// The least quota on the way from the group directory up to its mount.
std::optional<unsigned> QuotaUpFrom(const std::string& root, const Mount& m, const std::string& group, bool v2) {
  std::string rel;
  if (m.root == "/") {
    rel = group;
  } else if (group == m.root || (group.compare(0, m.root.size(), m.root) == 0 && group[m.root.size()] == '/')) {
    rel = group.substr(m.root.size());
  } else {
    return std::nullopt;  // the group lies outside what is mounted
  }
  std::optional<unsigned> least;
  const std::string top = root + m.point;
  for (;;) {
    while (!rel.empty() && rel.back() == '/') rel.pop_back();
    if (std::optional<unsigned> q = QuotaOf(top + rel, v2)) least = least ? std::min(*least, *q) : *q;
    if (rel.empty()) break;
    rel.erase(rel.rfind('/'));
  }
  return least;
}

}  // namespace

std::optional<unsigned> CgroupCpuLimit(const std::string& root) {
  std::string base = root;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::optional<std::string> groups = ReadText(base + "/proc/self/cgroup");
  std::optional<std::string> mountinfo = ReadText(base + "/proc/self/mountinfo");
  if (!groups || !mountinfo) return std::nullopt;
  std::optional<unsigned> least;
  auto take = [&](std::optional<unsigned> q) {
    if (q) least = least ? std::min(*least, *q) : *q;
  };
  // Lines "<id>:<controllers>:<path>"; version 2 is "0::<path>".
  for (const std::string& line : Split(*groups, '\n')) {
    size_t a = line.find(':');
    size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string controllers = line.substr(a + 1, b - a - 1);
    const std::string path = line.substr(b + 1);
    if (path.empty() || path[0] != '/') continue;
    bool v2 = line.compare(0, a, "0") == 0 && controllers.empty();
    if (!v2) {
      std::vector<std::string> names = Split(controllers, ',');
      if (std::find(names.begin(), names.end(), "cpu") == names.end()) continue;
    }
    for (const Mount& m : MountsOf(*mountinfo, v2)) take(QuotaUpFrom(base, m, path, v2));
  }
  return least;
}

unsigned UsableHardwareThreads() {
  unsigned n = 0;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof(set), &set) == 0) n = static_cast<unsigned>(CPU_COUNT(&set));
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  // The quota is read once: its files are several, and every start asks more
  // than once (the job count, the formatter's threads).
  static const std::optional<unsigned> quota = CgroupCpuLimit("/");
  if (quota) n = std::min(n, *quota);
  return n;
}

}  // namespace smelter::util
