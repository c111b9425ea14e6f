// Passes over a parsed file before it is laid out: the simplifications of
// gofmt -s and the rewrite rules of gofmt -r.
#pragma once

#include "private/gofmt/ast.h"
#include "private/gofmt/gofmt.h"

namespace smelter::gofmt {

// Simplifies the file in place (see FormatOptions::simplify).
void Simplify(File* file);

// Replaces, bottom up, every expression of the file that matches the rule's
// pattern by its replacement (see ParseRewriteRule).
void Rewrite(File* file, const RewriteRule& rule);

}  // namespace smelter::gofmt
