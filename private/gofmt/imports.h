// Import sorting: a pass over a parsed file before it is printed.
//
// Within a parenthesised import declaration, each run of entries on consecutive
// lines is sorted by path, then name, then line comment, and exact duplicates
// (same path and name, the earlier one without a comment) are dropped. The
// sorted entries take the places (positions) of the entries of the run in their
// old order, and a comment on an entry's line moves with it, staying before or
// after it. Nodes whose positions change are copied; the file itself is left
// as it is, and the printer reads the result as a layer over it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

struct SortedImports {
  // The declarations whose entries changed, and what to print instead.
  std::unordered_map<const GenDecl*, const GenDecl*> decls;
  // The file's comments in source order, those that moved replaced by their
  // copies at their new places.
  std::vector<const CommentGroup*> comments;
  // Lines joined where entries were dropped: sorted, each L joins line L+1
  // to line L (the lines after it move up by one).
  std::vector<int32_t> merged_lines;
  // The nodes the pass made.
  std::vector<std::unique_ptr<Node>> owned;
};

SortedImports SortImports(const File& file);

// The line of source line `line` once the lines in `merged` (as above) are
// joined.
inline int32_t LineAfterMerges(const std::vector<int32_t>& merged, int32_t line) {
  return line - static_cast<int32_t>(std::lower_bound(merged.begin(), merged.end(), line) - merged.begin());
}

}  // namespace smelter::gofmt
