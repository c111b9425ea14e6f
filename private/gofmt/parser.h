// The Go parser: source text to a syntax tree with positions and comments.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

struct ParseResult {
  std::unique_ptr<File> file;  // set when ok
  std::string error;           // "line:column: message" of the first error otherwise
  Position error_pos;          // where that error is
  // Every error reported, in order of position, "line:column: message":
  // at most ten, on different lines, unless all were asked for.
  std::vector<std::string> errors;
  bool Ok() const { return file != nullptr; }
};

// What the tree's texts view: a copy of the source that the file keeps, or
// the source itself, which the caller then keeps for as long as the file.
enum class SourceUse { kCopy, kBorrow };

// Parses a whole file: optional comments, the package clause, imports and
// top-level declarations.
// With all_errors, every error found is reported, not only the first ten on
// different lines.
ParseResult ParseFile(std::string_view src, SourceUse use = SourceUse::kCopy, bool all_errors = false);

// Parses a fragment made only of top-level declarations (imports included),
// with no package clause. Positions are those of the fragment itself.
ParseResult ParseDeclList(std::string_view src, bool all_errors = false);

// Nesting deeper than this (expressions, types, blocks), or nesting that
// takes more than 1 MiB of stack, is reported as an error rather than
// risking the stack.
constexpr int kMaxNestingDepth = 2000;

// Chains of suffixes (a.b.c, f()(), x[i][j], x.(T)) are read without
// recursion and may be much longer: each link is a level of nesting, as are
// the operands of unary operators, types and statements, and past this many
// levels the source is refused with the same error. (Each recursive level
// above counts too, so the bound on them comes first.)
constexpr int kMaxLevels = 100000;

}  // namespace smelter::gofmt
