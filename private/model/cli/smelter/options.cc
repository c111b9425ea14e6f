/*
 * Turns the argument list into an Options value and builds the help text, both from one table
 * whose rows tie a name to a member of Options by a member pointer. ParseOptions starts from the
 * defaults and calls ParseOne until the first argument that is not an option; ParseOne stores what
 * util::ReadFlag read through the row's pointer. Rules that involve two options are checked after
 * that loop, so the order on the command line does not matter.
 */
#include "private/model/cli/smelter/options.h"

#include <string_view>

#include "private/util/fileutil.h"
#include "private/util/go_flags.h"

namespace smelter::cli {
namespace {

// Each row sets exactly one of text and flag. The parser tells a switch by flag and the summary
// tells a value option by text, so a row with neither would write through a null member pointer,
// and one with both would be listed as a value but parsed as a switch.
struct OptionDef {
  const char* name;
  const char* help;
  std::string Options::*text = nullptr;  // a value option
  bool Options::*flag = nullptr;         // a switch
};

// In the order of the summary (names in ascending order).
const OptionDef kOptions[] = {
    {"api", "write the exported API of each generated package to DIR/<package>.txt, one feature a line", &Options::API},
    {"changes", "write a Markdown summary of the API changes of the run to this file (needs -api)", &Options::Changes},
    {"check",
     "write nothing; list the files that would be created, changed or removed, and end with status 1 when "
     "there are any (2 when a package fails, a model cannot be loaded, or nothing is generated)",
     nullptr, &Options::Check},
    {"compat",
     "fail a package whose API would lose a feature of its listing in the -api directory (but those of "
     "DIR/except.txt)",
     nullptr, &Options::Compat},
    {"format", "the form of the -vet report: text, json or github", &Options::Format},
    {"goConventions", "write doc comments and the generated-file header the way current Go tools expect", nullptr,
     &Options::GoConventions},
    {"path", "directory to generate service clients in", &Options::Path},
    {"prune", "remove the generated files of each generated package that this run did not write", nullptr,
     &Options::Prune},
    {"pruneAll",
     "the run's models are the whole SDK: -prune, and also remove the package directories under -path that no "
     "model of the run generates and that hold only generated files (not with SERVICES)",
     nullptr, &Options::PruneAll},
    {"sessionPath", "generate session service client factories", &Options::SessionPath},
    {"version", "print the version and exit", nullptr, &Options::Version},
    {"vet",
     "write nothing; report every problem of the models, one line each, and end with status 1 when any is an "
     "error or a warning",
     nullptr, &Options::Vet},
};

// The match is exact and case-sensitive; null means an unknown name. The result points into the
// static table, so it stays valid.
const OptionDef* FindOption(std::string_view name) {
  for (const OptionDef& opt : kOptions) {
    if (name == opt.name) return &opt;
  }
  return nullptr;
}

// Only the quote and the backslash are escaped: a"b becomes "a\"b". Other characters pass
// unchanged.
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
  // An empty complaint, as for -h, leaves the help text alone, without a blank line before it.
  r.diagnostics = complaint.empty() ? HelpText() : complaint + "\n" + HelpText();
  return r;
}

}  // namespace

Options::Options() : Path("service"), SessionPath(util::JoinPath("qor", "session")), Format("text") {}

std::string OptionSummary() {
  // The defaults shown come from a fresh Options, so the summary follows the constructor without a
  // second list to maintain.
  const Options defaults;
  std::string out = "Usage of smelter:\n";
  for (const OptionDef& opt : kOptions) {
    out += "  -";
    out += opt.name;
    out += opt.text ? " string\n    \t" : "\n    \t";
    out += opt.help;
    if (opt.text) {
      const std::string& byDefault = defaults.*opt.text;
      // An option whose default is empty, such as -api, gets no default note; -path ends with
      // (default "service").
      if (!byDefault.empty()) out += " (default " + Quote(byDefault) + ")";
    }
    out += '\n';
  }
  return out;
}

std::string HelpText() {
  return OptionSummary() +
         "\n"
         "smelter [options] MODEL...\n"
         "  Generates a Go package for each MODEL, the path of an api-2.json file\n"
         "  (an argument holding * is a pattern that smelter expands itself).\n"
         "\n"
         "Environment:\n"
         "  SERVICES      comma-separated package names; when set, only those are generated\n"
         "  SMELTER_JOBS  the number of tasks run at once (a positive whole number;\n"
         "                default: the number of hardware threads)\n"
         "\n"
         "Exit status:\n"
         "  0  every package was generated (with -check: the output is up to date)\n"
         "  1  a package failed to generate (with -compat: its API would lose a feature),\n"
         "     SERVICES names an unsupported service, a removal of -pruneAll failed, or\n"
         "     the -changes file could not be written; with -check only: a file would be\n"
         "     created, changed or removed\n"
         "  2  bad options or SMELTER_JOBS, or a model that could not be loaded; with\n"
         "     -check also: any other failure, no model given, or a SERVICES name\n"
         "     that no model generates\n"
         "  with -vet: 0 when nothing but notes is found, 1 when an error or a warning is\n"
         "  128 + the signal (130, 143)  stopped by SIGINT or SIGTERM at a file boundary\n";
}

namespace {

// What reading one argument came to.
struct Step {
  // kApplied is the initial value, so an empty Step reports success.
  enum Kind { kApplied, kEnd, kBad } kind = kApplied;
  std::string complaint;  // kBad: what is wrong; empty for -h and -help
};

// The switch or option at args[i]: applied to opts and i moved past it and
// its value; kEnd when args[i] is not an option (i past it when it is "--").
Step ParseOne(const std::vector<std::string>& args, size_t& i, Options& opts) {
  // ReadFlag has to know the kind before it reads on: "-path x" uses up x, while "-check x" leaves
  // x as the next argument.
  auto kind_of = [](std::string_view name) {
    const OptionDef* opt = FindOption(name);
    if (opt == nullptr) return util::FlagKind::kUndefined;
    return opt->flag ? util::FlagKind::kSwitch : util::FlagKind::kValue;
  };
  util::FlagRead read = util::ReadFlag(args, i, kind_of);
  switch (read.kind) {
    case util::FlagRead::kEnd: return {Step::kEnd, ""};
    case util::FlagRead::kHelp: return {Step::kBad, ""};
    case util::FlagRead::kBad: return {Step::kBad, std::move(read.complaint)};
    case util::FlagRead::kSet: break;
  }
  // Not tested for null: kSet is taken to mean that kind_of found this name.
  const OptionDef* opt = FindOption(read.name);
  if (opt->flag) {
    // A repeated option overwrites the earlier value, so the last one wins; "-check=false" turns
    // the switch off again.
    opts.*opt->flag = read.on;
  } else {
    opts.*opt->text = std::move(read.value);
  }
  return {};
}

}  // namespace

ParsedArgs ParseOptions(const std::vector<std::string>& args) {
  ParsedArgs r;
  size_t i = 0;
  while (i < args.size()) {
    Step step = ParseOne(args, i, r.options);
    if (step.kind == Step::kEnd) break;
    if (step.kind == Step::kBad) return Fail(r, step.complaint);
  }
  // Options that only make sense together: a complaint of its own, without
  // the summary.
  if (r.options.API.empty() && (r.options.Compat || !r.options.Changes.empty())) {
    // ok is still false here, so the return counts as a failure. With both options given, only
    // -compat is named.
    r.diagnostics = std::string("smelter: ") + (r.options.Compat ? "-compat" : "-changes") + " needs -api DIR\n";
    return r;
  }
  // i now stands just past the options (and past "--"), so the rest are model paths; the list may
  // be empty.
  r.paths.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  // The format is checked only with -vet; without it any value is accepted.
  if (r.options.Vet && r.options.Format != "text" && r.options.Format != "json" && r.options.Format != "github") {
    return Fail(r, "invalid value " + Quote(r.options.Format) + " for flag -format: not text, json or github");
  }
  r.ok = true;
  return r;
}

}  // namespace smelter::cli
