// A compact s-expression rendering of a syntax tree, for tests and debugging,
// drawn from the table of fields (ast_walk.h).
#pragma once

#include <string>

#include "private/gofmt/ast.h"

namespace smelter::gofmt {

// The brief form, e.g. "(binary x + (binary y * z))": each node as its label
// and the fields the table shows, in source order (an absent child as nil,
// operators by their text, flags by their name when set); a name or literal
// as its text. Positions and comments are left out.
std::string DumpNode(const Node* n);

// Every field by name, e.g. "(Ident@1:9-@1:10 name=p@1:9)": after the kind,
// where the node starts and ends ("@line:column", "@-" for none), then its
// tokens with their positions (absent optional ones left out), children
// ("nil" when absent), lists in brackets, values, and the comment groups
// attached to it ("doc=#3": their index among the file's groups when a file
// is dumped).
std::string DumpNodeWithPositions(const Node* n);

// The name of a node kind as declared, without its "k": "BinaryExpr".
const char* NodeKindName(NodeKind kind);

}  // namespace smelter::gofmt
