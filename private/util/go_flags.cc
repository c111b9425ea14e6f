/*
 * Parses command-line flags one call at a time. ReadFlag splits an argument into a name and an
 * optional value, asks the caller's kind_of what the name is, then reads a switch through
 * ParseGoBool or takes a value as text. Nothing is kept between calls: the position lives in the
 * caller's i.
 */
#include "private/util/go_flags.h"

#include "private/util/goquote.h"

namespace smelter::util {

std::optional<bool> ParseGoBool(std::string_view text) {
  for (std::string_view t : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (text == t) return true;
  }
  for (std::string_view f : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (text == f) return false;
  }
  return std::nullopt;
}

FlagRead ReadFlag(const std::vector<std::string>& args, size_t& i,
                  const std::function<FlagKind(std::string_view)>& kind_of) {
  FlagRead r;
  // The caller must make sure i is below args.size(); it is not checked here.
  const std::string& arg = args[i];
  if (arg.size() < 2 || arg[0] != '-') {
    r.kind = FlagRead::kEnd;
    return r;
  }
  const size_t dashes = arg[1] == '-' ? 2 : 1;
  if (dashes == 2 && arg.size() == 2) {
    ++i;
    r.kind = FlagRead::kEnd;
    return r;
  }
  auto bad = [&](std::string complaint) {
    r.kind = FlagRead::kBad;
    r.complaint = std::move(complaint);
    return r;
  };
  std::string_view name = std::string_view(arg).substr(dashes);
  if (name.empty() || name[0] == '-' || name[0] == '=') return bad("bad flag syntax: " + arg);
  // Unset differs from empty: "-x=" gives a value flag the empty string and leaves the next
  // argument alone.
  std::optional<std::string_view> value;
  if (size_t eq = name.find('='); eq != std::string_view::npos) {
    value = name.substr(eq + 1);
    name = name.substr(0, eq);
  }
  r.name = std::string(name);
  const FlagKind kind = kind_of(name);
  if (kind == FlagKind::kUndefined) {
    if (name == "h" || name == "help") {
      r.kind = FlagRead::kHelp;
      return r;
    }
    return bad("flag provided but not defined: -" + r.name);
  }
  // A kBad result from here on leaves i beyond the flag; the earlier ones leave it on the flag.
  ++i;
  if (kind == FlagKind::kSwitch) {
    std::optional<bool> on = value ? ParseGoBool(*value) : std::optional<bool>(true);
    if (!on) return bad("invalid boolean value " + GoQuote(*value) + " for -" + r.name + ": parse error");
    r.on = *on;
    return r;
  }
  if (!value) {
    if (i == args.size()) return bad("flag needs an argument: -" + r.name);
    // Taken even when it starts with a dash: "-o -v" sets o to "-v".
    value = args[i++];
  }
  r.value = std::string(*value);
  return r;
}

}  // namespace smelter::util
