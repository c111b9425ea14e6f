// Formatting a large Go file in parallel pieces.
//
// A generated API file is thousands of top-level declarations separated by
// blank lines. The layout of a declaration does not depend on its neighbours
// once a blank line separates them (no alignment runs across it, and the
// blank line itself is kept as exactly one), so such a file can be cut at
// those blank lines, the pieces formatted at once as parallel tasks and the
// results joined with one blank line each: the same bytes as formatting the
// whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "private/gofmt/gofmt.h"

namespace smelter::gofmt {

// Byte offsets at which the whole file may be cut: the start of a line at
// nesting depth 0, outside comments and literals, that follows a blank line,
// comes after the file's first declaration, and starts with func, type, var,
// const or a line comment. Offsets are increasing; the file's own start is
// not among them.
std::vector<size_t> DeclarationCuts(std::string_view source);

// The formatted file computed piece by piece on the workers of `runner`, or
// nothing when its jobs (the pieces that may run at once) are below two, the
// source is not worth cutting, or a piece does not format (the caller then
// formats the whole source, which also gives the exact error text). The
// pieces are formatted with `options`, each whole.
std::optional<std::string> FormatInPieces(std::string_view source, size_t minPiece, const Runner& runner,
                                          const FormatOptions& options = {});

}  // namespace smelter::gofmt
