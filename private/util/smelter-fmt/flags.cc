/*
 * Walks the command line against the table of registered flags, storing each value through its
 * flag's pointer as it is read, and prints usage text built from that table when reading stops on
 * help or an error.
 */
#include "private/util/smelter-fmt/flags.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "private/util/go_flags.h"

namespace smelter::fmt {

std::string FlagSet::Usage() const {
  std::vector<const Flag*> sorted;
  for (const Flag& f : flags_) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::string out = "usage: " + program_ + " [flags] [path ...]\n";
  for (const Flag* f : sorted) {
    std::string line = "  -" + f->name;
    if (f->text != nullptr) line += " string";
    // A one-letter switch such as "  -d" is exactly 4 characters, so its usage follows on the same
    // line; "  -r string" is longer and pushes it to the next.
    line += line.size() <= 4 ? "\t" : "\n    \t";
    out += line + f->usage + "\n";
  }
  return out;
}

std::optional<int> FlagSet::Parse(int argc, char** argv, std::vector<std::string>* args) const {
  // Skips the program name; with argc 0 the range is empty.
  const std::vector<std::string> all(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto find = [&](std::string_view name) {
    return std::find_if(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == name; });
  };
  auto kind_of = [&](std::string_view name) {
    auto it = find(name);
    if (it == flags_.end()) return util::FlagKind::kUndefined;
    return it->boolean != nullptr ? util::FlagKind::kSwitch : util::FlagKind::kValue;
  };
  size_t i = 0;
  while (i < all.size()) {
    util::FlagRead read = util::ReadFlag(all, i, kind_of);
    if (read.kind == util::FlagRead::kEnd) break;
    if (read.kind == util::FlagRead::kHelp) {
      std::fputs(Usage().c_str(), stderr);
      return 0;
    }
    // Flags read before the bad one have already been stored, while *args is still untouched.
    if (read.kind == util::FlagRead::kBad) {
      std::fprintf(stderr, "%s\n%s", read.complaint.c_str(), Usage().c_str());
      return 2;
    }
    auto it = find(read.name);
    if (it->boolean != nullptr) {
      *it->boolean = read.on;
    } else {
      *it->text = std::move(read.value);
    }
  }
  args->insert(args->end(), all.begin() + static_cast<std::ptrdiff_t>(i), all.end());
  return std::nullopt;
}

}  // namespace smelter::fmt
