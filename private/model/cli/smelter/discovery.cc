#include "private/model/cli/smelter/discovery.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "private/model/cli/smelter/match.h"
#include "private/util/fileutil.h"

namespace smelter::cli {
namespace {

// The names in the directory, sorted; none when it cannot be read.
std::vector<std::string> ListDir(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  std::vector<std::string> names = util::DirectoryNames(fd).value_or(std::vector<std::string>());
  ::close(fd);
  return names;
}

bool IsDir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The directory part of a pattern as a directory to read: "" is ".", and a
// trailing separator goes (except for the root).
std::string GlobDir(std::string_view dir) {
  if (dir.empty()) return ".";
  if (dir == "/") return "/";
  return std::string(dir.substr(0, dir.size() - 1));
}

// Appends the entries of dir that match the element pattern.
void GlobIn(const std::string& dir, std::string_view element, std::vector<std::string>& out) {
  if (!IsDir(dir)) return;
  for (const std::string& name : ListDir(dir)) {
    if (MatchPattern(element, name) == MatchResult::kMatch) out.push_back(util::JoinPath(dir, name));
  }
}

std::vector<std::string> GlobValid(const std::string& pattern) {
  if (!HasMeta(pattern)) {
    if (Exists(pattern)) return {pattern};
    return {};
  }
  size_t slash = pattern.rfind('/');
  std::string_view dirPart =
      slash == std::string::npos ? std::string_view() : std::string_view(pattern).substr(0, slash + 1);
  std::string_view element =
      slash == std::string::npos ? std::string_view(pattern) : std::string_view(pattern).substr(slash + 1);
  std::string dir = GlobDir(dirPart);
  std::vector<std::string> out;
  if (!HasMeta(dir)) {
    GlobIn(dir, element, out);
    return out;
  }
  if (dir == pattern) return out;  // cannot shrink further
  for (const std::string& d : GlobValid(dir)) GlobIn(d, element, out);
  return out;
}

}  // namespace

const std::set<std::string> excludeServices = {"cargomir"};

std::vector<std::string> Glob(const std::string& pattern) {
  // A malformed pattern fails as a whole, even where a directory would not
  // have been read.
  if (MatchPattern(pattern, "") == MatchResult::kBadPattern) return {};
  std::vector<std::string> out = GlobValid(pattern);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> ExpandArgs(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  for (const std::string& arg : args) {
    if (arg.find('*') == std::string::npos) {
      paths.push_back(arg);
      continue;
    }
    for (std::string& m : Glob(arg)) paths.push_back(std::move(m));
  }
  return paths;
}

std::optional<std::string> UnsupportedService(std::string_view services) {
  for (const std::string& name : excludeServices) {
    if (services.find(name) != std::string_view::npos) return name;
  }
  return std::nullopt;
}

std::string ServiceKey(std::string_view path) {
  std::vector<std::string_view> elements;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    elements.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (elements.size() < 3) return std::string(path);
  return std::string(elements[elements.size() - 3]);
}

void SortAndDeduplicate(std::vector<std::string>& paths) {
  std::sort(paths.begin(), paths.end());
  // Short paths key themselves, apart from the service directory names, so
  // that a path "widgets" does not compete with the widgets service.
  std::set<std::pair<bool, std::string>> seen;
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
    std::string key = ServiceKey(*it);
    bool own = key == *it;
    if (!seen.emplace(own, std::move(key)).second) it->clear();
  }
}

}  // namespace smelter::cli
