// The Go source formatter: canonical gofmt layout, in process.
#pragma once

#include <string>
#include <string_view>

namespace smelter::gofmt {

struct FormatResult {
  bool ok = false;
  std::string output;  // the formatted source when ok
  std::string error;   // "line:column: message" of the first syntax error otherwise
};

// Formats a whole file (it starts with a package clause, after comments) or a
// fragment made only of declarations. A fragment keeps its leading and trailing
// white space and its indentation, and its imports are not sorted.
FormatResult Format(std::string_view source);

}  // namespace smelter::gofmt

namespace smelter::util {

// Format() or raise a Failure with the text "<error>\nOriginal code:\n<source>".
std::string GoFmt(std::string_view source);

}  // namespace smelter::util
