// A compact s-expression rendering of a syntax tree, for tests and debugging.
#pragma once

#include <string>

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

// E.g. "(binary + x (binary * y z))". Positions and comments are left out.
std::string DumpNode(const Node* n);

// The same with "@line:column-@line:column" (pos and end) after each node
// kind, the positions of operators and inner delimiters, the comment groups
// attached as doc or line comment ("doc#3 com#4", indexes into the file's
// groups) and, at the end, every comment group of the file.
std::string DumpNodeWithPositions(const Node* n);

// The name of a node kind as declared, without its "k": "BinaryExpr".
const char* NodeKindName(NodeKind kind);

}  // namespace smelter::gofmt
