// The formatting pipeline (parse, print, align columns): how a source is
// told to be a file or a fragment, and where a fragment sits in its text.
#pragma once

#include <string_view>

#include "private/gofmt/gofmt.h"

namespace smelter::gofmt {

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
