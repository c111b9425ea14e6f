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

struct FormatOptions {
  // Doc comments (a comment group that starts in the first column and ends on
  // the line before the token it precedes, that token in the first column):
  // kept exactly as written (false), or rewritten in the canonical doc comment
  // form that gofmt applies since Go 1.19 (true).
  bool canonical_doc_comments = false;
};

// Formats a whole file (it starts with a package clause, after comments) or a
// fragment made only of declarations. A fragment keeps its leading and trailing
// white space and its indentation, and its imports are not sorted.
FormatResult Format(std::string_view source, const FormatOptions& options = {});

}  // namespace smelter::gofmt

namespace smelter::util {

// Format() or raise a Failure with the text "<error>\nOriginal code:\n<source>".
std::string GoFmt(std::string_view source, const gofmt::FormatOptions& options = {});

}  // namespace smelter::util
