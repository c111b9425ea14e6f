// A compact s-expression rendering of a syntax tree, for tests and debugging.
#pragma once

#include <string>

#include "private/util/gofmt/ast.h"

namespace smelter::gofmt {

// E.g. "(binary + x (binary * y z))". Positions and comments are left out.
std::string DumpNode(const Node* n);

}  // namespace smelter::gofmt
