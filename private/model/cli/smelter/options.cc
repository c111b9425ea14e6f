#include "private/model/cli/smelter/options.h"

#include <string_view>

#include "private/util/fileutil.h"

namespace smelter::cli {
namespace {

struct OptionDef {
  const char* name;
  const char* help;
  std::string Options::*field;
};

// In the order of the summary (names in ascending order).
const OptionDef kOptions[] = {
    {"path", "directory to generate service clients in", &Options::Path},
    {"sessionPath", "generate session service client factories", &Options::SessionPath},
};

const OptionDef* FindOption(std::string_view name) {
  for (const OptionDef& opt : kOptions) {
    if (name == opt.name) return &opt;
  }
  return nullptr;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

ParsedArgs Fail(ParsedArgs r, const std::string& complaint) {
  r.ok = false;
  r.diagnostics = complaint.empty() ? OptionSummary() : complaint + "\n" + OptionSummary();
  return r;
}

// The switch that takes no value: -goConventions, or -goConventions=BOOL.
constexpr std::string_view kGoConventions = "goConventions";
constexpr std::string_view kGoConventionsHelp =
    "write files the way current Go tools expect: Go 1.19 doc comments and a "
    "\"Code generated ... DO NOT EDIT.\" first line";

bool ParseBool(std::string_view s, bool* out) {
  for (std::string_view t : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (s == t) return *out = true, true;
  }
  for (std::string_view f : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (s == f) return *out = false, true;
  }
  return false;
}

}  // namespace

Options::Options() : Path("service"), SessionPath(util::JoinPath("qor", "session")) {}

std::string OptionSummary() {
  const Options defaults;
  std::string out = "Usage of smelter:\n";
  out += "  -" + std::string(kGoConventions) + "\n    \t" + std::string(kGoConventionsHelp) + "\n";
  for (const OptionDef& opt : kOptions) {
    out += "  -";
    out += opt.name;
    out += " string\n    \t";
    out += opt.help;
    const std::string& byDefault = defaults.*opt.field;
    if (!byDefault.empty()) out += " (default " + Quote(byDefault) + ")";
    out += '\n';
  }
  return out;
}

ParsedArgs ParseOptions(const std::vector<std::string>& args) {
  ParsedArgs r;
  size_t i = 0;
  while (i < args.size()) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg[0] != '-') break;  // "-" alone is a path too
    size_t dashes = arg[1] == '-' ? 2 : 1;
    if (dashes == 2 && arg.size() == 2) {  // "--" ends the options
      ++i;
      break;
    }
    std::string_view name = std::string_view(arg).substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') return Fail(r, "bad flag syntax: " + arg);
    std::string value;
    bool hasValue = false;
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
      hasValue = true;
    }
    if (name == kGoConventions) {
      ++i;
      bool on = true;
      if (hasValue && !ParseBool(value, &on)) {
        return Fail(r, "invalid boolean value \"" + value + "\" for -" + std::string(name) +
                           ": parse error");
      }
      r.options.GoConventions = on;
      continue;
    }
    const OptionDef* opt = FindOption(name);
    if (opt == nullptr) {
      if (name == "h" || name == "help") return Fail(r, "");
      return Fail(r, "flag provided but not defined: -" + std::string(name));
    }
    ++i;
    if (!hasValue) {
      if (i == args.size()) return Fail(r, "flag needs an argument: -" + std::string(name));
      value = args[i++];
    }
    r.options.*opt->field = std::move(value);
  }
  r.paths.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  r.ok = true;
  return r;
}

}  // namespace smelter::cli
