// smelter-fmt's flags, read the way Go commands read theirs (util::ReadFlag),
// and their usage text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace smelter::fmt {

class FlagSet {
 public:
  explicit FlagSet(std::string program) : program_(std::move(program)) {}
  void Bool(const char* name, bool* value, const char* usage) { flags_.push_back({name, usage, value, nullptr}); }
  void String(const char* name, std::string* value, const char* usage) {
    flags_.push_back({name, usage, nullptr, value});
  }
  // Reads the flags into their variables and the remaining arguments into
  // *args. Returns nothing to go on, or the exit status to end with at once:
  // 0 after -h or -help (the usage printed on standard error), 2 after a
  // message and the usage for a flag that is not defined, a bad value or a
  // missing one.
  std::optional<int> Parse(int argc, char** argv, std::vector<std::string>* args) const;
  // "usage: <program> [flags] [path ...]" and every flag, sorted by name.
  std::string Usage() const;

 private:
  struct Flag {
    std::string name;
    std::string usage;
    bool* boolean;
    std::string* text;
  };
  std::string program_;
  std::vector<Flag> flags_;
};

}  // namespace smelter::fmt
