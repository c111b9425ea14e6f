// The formatting pipeline: parse, print, align columns.
#pragma once

#include <string_view>

#include "private/util/gofmt.h"

namespace smelter::gofmt {

// Like Format(), but with allow_fragment false a source without a package
// clause is an error, as for a file named on the command line.
FormatResult FormatSource(std::string_view source, bool allow_fragment, const FormatOptions& options = {});

// Whether the first token after white space and comments is "package".
bool StartsWithPackageClause(std::string_view source);

// How a fragment (declarations or statements) sits in its text: everything up to the start of
// the line of its first code, the tabs that indent its code, and the white
// space after its last code. The code in between is formatted with `indent`
// tabs before each line and placed between `leading` and `trailing`.
struct FragmentFrame {
  std::string_view leading;
  int indent = 0;
  std::string_view trailing;
  bool blank = false;  // nothing but white space: kept as it is
};
FragmentFrame FrameOf(std::string_view source);

}  // namespace smelter::gofmt
