// The command's options: `-api`, `-changes`, `-path` and `-sessionPath`
// (values), and the switches `-check`, `-compat`, `-goConventions`, `-prune`,
// `-pruneAll` and `-version`, in the usual flag form.
#pragma once

#include <string>
#include <vector>

namespace smelter::cli {

struct Options {
  std::string API;             // directory of the API listings, one per package; empty: none
  std::string Changes;         // file for the Markdown summary of the API changes; empty: none
  bool Compat = false;         // a package whose listing would lose a line fails
  std::string Path;            // root directory of the generated packages
  std::string SessionPath;     // accepted and shown; its value is not used
  bool Check = false;          // generate in memory and list what differs from disk
  bool GoConventions = false;  // doc comments and file header in the current Go form
  bool Prune = false;          // remove generated files that this run did not write
  bool PruneAll = false;       // -prune, and the models are the whole SDK: drop packages no model makes
  bool Version = false;        // print the version and end
  bool Vet = false;            // check the models and report every problem, writing nothing
  std::string Format;          // the form of -vet's report: text, json or github
  Options();
};

struct ParsedArgs {
  bool ok = false;
  Options options;
  std::vector<std::string> paths;  // the arguments after the options
  // When !ok: what goes to standard error (the complaint, if any, then the
  // help text; for -compat or -changes without -api, the complaint alone);
  // the run ends with status 2.
  std::string diagnostics;
};

// Parses the arguments after the program name. An option is "-name value",
// "-name=value", or the same with two dashes; a switch is "-name" alone or
// "-name=<boolean>" (1, t, T, TRUE, true, True and the same for false), and
// never takes the next argument. Options end at the first argument that is
// not one, or after "--". An unknown option, an option without its value, a
// switch with a value that is not a boolean, -compat or -changes without
// -api, and -h/-help are errors.
ParsedArgs ParseOptions(const std::vector<std::string>& args);

// "Usage of smelter:" and every option with its help text and default.
std::string OptionSummary();
// The option summary, then the synopsis, the environment variables and the
// exit statuses.
std::string HelpText();

}  // namespace smelter::cli
