// The -vet mode: every model loaded, normalised and rendered in memory,
// nothing written, and every problem found reported, one line each.
#pragma once

#include <string>
#include <vector>

#include "private/model/api/vet.h"
#include "private/model/cli/smelter/run_config.h"

namespace smelter::cli {

// The findings of one model file: its loading (a failure is an error at the
// value it is about), the rendering of its package when the loading
// succeeded and SERVICES selects it (each file's failure an error), and the
// model checks; sorted by file, line and column. Empty for a model whose
// package is excluded or that SERVICES does not select.
// *package gets the package's name when the definition could be read.
std::vector<api::Diagnostic> VetModel(const std::string& modelFile, const RunConfig& config,
                                      std::string* package = nullptr);

// One finding in the given form, ended by a line feed:
// text:   <path>:<line>:<column>: <severity>: <message> [<rule>]
// json:   {"file":...,"line":...,"column":...,"severity":...,"rule":...,"message":...}
// github: ::<error|warning|notice> file=<path>,line=<line>,col=<column>,title=<rule>::<message>
// A finding without a position leaves the line and column out (0 in json).
std::string FormatDiagnostic(const api::Diagnostic& d, const std::string& format);

// Vets the models (already expanded, sorted and de-duplicated) on the
// scheduler and prints the findings on standard output, in path order;
// returns 1 when any is an error or a warning, else 0.
int RunVet(const std::vector<std::string>& paths, const RunConfig& config);

}  // namespace smelter::cli
