// The command's options: `-goConventions`, `-path` and `-sessionPath`, in
// the usual flag form.
#pragma once

#include <string>
#include <vector>

namespace smelter::cli {

struct Options {
  std::string Path;         // root directory of the generated packages
  std::string SessionPath;  // accepted and shown; its value is not used
  // Write files the way current Go tools expect: doc comments in their
  // canonical (Go 1.19) form and Go's "Code generated ... DO NOT EDIT." line.
  bool GoConventions = false;
  Options();
};

struct ParsedArgs {
  bool ok = false;
  Options options;
  std::vector<std::string> paths;  // the arguments after the options
  // When !ok: what goes to standard error (the complaint, if any, then the
  // option summary); the run ends with status 2.
  std::string diagnostics;
};

// Parses the arguments after the program name. An option is "-name value",
// "-name=value", or the same with two dashes; options end at the first
// argument that is not one, or after "--". An unknown option, an option
// without its value and -h/-help are errors.
ParsedArgs ParseOptions(const std::vector<std::string>& args);

// "Usage of smelter:" and every option with its help text and default.
std::string OptionSummary();

}  // namespace smelter::cli
