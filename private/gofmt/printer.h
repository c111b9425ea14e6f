// The printer: lays a parsed file out in canonical Go style.
//
// LayoutFile() walks the tree (with its positions and comments) and writes
// text for the elastic tabstop writer: tabs for indentation, vertical tabs and
// tabs between the cells that align (struct fields, types and tags, const and
// var lines, keys of composite literals, trailing comments), form feeds where
// an alignment section must end, and literals and comments bracketed by
// kTabwriterEscape so that their content passes through untouched.
// That text is then aligned in columns, and the trailing white space (outside
// escaped text) of every line is removed.
#pragma once

#include <string>

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

struct PrintOptions {
  // Sort and de-duplicate the entries of each parenthesised import block, run by
  // run (a run is a sequence of entries on consecutive lines). Fragments keep
  // their imports as written.
  bool sort_imports = true;
  // Tabs written before every line (a fragment's indentation).
  int indent = 0;
  // The file wraps a fragment: declarations after "package p;", or a
  // statement list in a function ("package p; func _() {" before it, "}"
  // after it). Its build constraint comments stay in place.
  bool statement_list = false;
  // Rewrite doc comments in their canonical form (see doc_comment.h).
  bool canonical_doc_comments = false;
  // LayoutFile() throws OutputTooLarge once the printed text passes this.
  size_t max_bytes = static_cast<size_t>(-1);
};

struct OutputTooLarge {};

// The final layout: aligned, with trailing white space removed.
std::string LayoutFile(const File& file, const PrintOptions& options = {});

}  // namespace smelter::gofmt
