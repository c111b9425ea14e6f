#include "private/util/smelter-fmt/flags.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace smelter::fmt {
namespace {

std::optional<bool> ParseBool(std::string_view v) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (v == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (v == f) return false;
  }
  return std::nullopt;
}

}  // namespace

std::string FlagSet::Usage() const {
  std::vector<const Flag*> sorted;
  for (const Flag& f : flags_) sorted.push_back(&f);
  std::sort(sorted.begin(), sorted.end(), [](const Flag* a, const Flag* b) { return a->name < b->name; });
  std::string out = "usage: " + program_ + " [flags] [path ...]\n";
  for (const Flag* f : sorted) {
    std::string line = "  -" + f->name;
    if (f->text != nullptr) line += " string";
    line += line.size() <= 4 ? "\t" : "\n    \t";
    out += line + f->usage + "\n";
  }
  return out;
}

std::optional<int> FlagSet::Parse(int argc, char** argv, std::vector<std::string>* args) const {
  auto fail = [&](const std::string& message) {
    std::fprintf(stderr, "%s\n%s", message.c_str(), Usage().c_str());
    return 2;
  };
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a.size() < 2 || a[0] != '-') break;
    size_t dashes = a[1] == '-' ? 2 : 1;
    if (dashes == 2 && a.size() == 2) {
      ++i;
      break;
    }
    std::string_view name = a.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') return fail("bad flag syntax: " + std::string(a));
    std::optional<std::string_view> value;
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto it = std::find_if(flags_.begin(), flags_.end(), [&](const Flag& f) { return f.name == name; });
    if (it == flags_.end()) {
      if (name == "h" || name == "help") {
        std::fputs(Usage().c_str(), stderr);
        return 0;
      }
      return fail("flag provided but not defined: -" + std::string(name));
    }
    if (it->boolean != nullptr) {
      std::optional<bool> b = value ? ParseBool(*value) : std::optional<bool>(true);
      if (!b) {
        return fail("invalid boolean value \"" + std::string(*value) + "\" for -" + std::string(name) +
                    ": parse error");
      }
      *it->boolean = *b;
    } else {
      if (!value) {
        if (i + 1 >= argc) return fail("flag needs an argument: -" + std::string(name));
        value = argv[++i];
      }
      *it->text = std::string(*value);
    }
  }
  for (; i < argc; ++i) args->emplace_back(argv[i]);
  return std::nullopt;
}

}  // namespace smelter::fmt
