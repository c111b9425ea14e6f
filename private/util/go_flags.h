// Command-line flags read one at a time the way Go commands read theirs,
// with the same messages: "-name" or "--name", "-name=value", a value flag's
// value in the next argument when it has no "=", a switch's value as
// "-name=true" or "-name=0"; the flags end at the first argument that is not
// one ("-" alone is not) or after "--". Each program keeps its own table of
// flags and its own usage text.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::util {

// The spellings Go takes for a boolean: 1, t, T, TRUE, true, True and
// 0, f, F, FALSE, false, False.
std::optional<bool> ParseGoBool(std::string_view text);

// What a flag's name is to the program reading it.
enum class FlagKind { kUndefined, kSwitch, kValue };

// What reading one argument came to.
struct FlagRead {
  enum Kind {
    kSet,   // a defined flag: name, with on (a switch) or value
    kEnd,   // not a flag: the flags end here
    kHelp,  // -h or -help, when the program defines neither
    kBad,   // complaint says what is wrong
  } kind = kSet;
  std::string name;
  bool on = false;
  std::string value;
  std::string complaint;  // "bad flag syntax: -=x", "flag provided but not
                          // defined: -x", "invalid boolean value \"v\" for
                          // -x: parse error", "flag needs an argument: -x"
};

// Reads the flag at args[i], asking kind_of what its name is, and moves i
// past it and its value; at kEnd, i is past a "--" and on anything else.
FlagRead ReadFlag(const std::vector<std::string>& args, size_t& i,
                  const std::function<FlagKind(std::string_view)>& kind_of);

}  // namespace smelter::util
