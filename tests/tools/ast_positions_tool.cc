// Prints the syntax tree of each Go file named on the command line as the
// formatter's parser builds it, in the form of ast_positions.go: for every
// node of the code in ForEachChild order a line "Kind pos end" (with "doc=N" /
// "com=N" for attached comment groups), then every comment group of the file
// and its comments. Each file starts with "== path"; a file the parser
// rejects is reported as "!rejected" and the error.
//
//   ast_positions_tool FILE...
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "private/gofmt/ast_dump.h"
#include "private/gofmt/ast_walk.h"
#include "private/gofmt/parser.h"

namespace {

using namespace smelter::gofmt;

class Printer {
 public:
  explicit Printer(const File& file) {
    for (size_t i = 0; i < file.comments.size(); ++i) groups_[file.comments[i]] = static_cast<int>(i);
  }

  std::string out;

  void Walk(const Node* n) {
    out += NodeKindName(n->kind);
    out += ' ';
    At(n->pos());
    out += ' ';
    At(n->end());
    switch (n->kind) {
      case NodeKind::kFile: Attached(static_cast<const File*>(n)->doc, nullptr); break;
      case NodeKind::kField: Attached(As<Field>(n)->doc, As<Field>(n)->comment); break;
      case NodeKind::kImportEntry: Attached(As<ImportEntry>(n)->doc, As<ImportEntry>(n)->comment); break;
      case NodeKind::kValueEntry: Attached(As<ValueEntry>(n)->doc, As<ValueEntry>(n)->comment); break;
      case NodeKind::kTypeEntry: Attached(As<TypeEntry>(n)->doc, As<TypeEntry>(n)->comment); break;
      case NodeKind::kGenDecl: Attached(As<GenDecl>(n)->doc, nullptr); break;
      case NodeKind::kFuncDecl: Attached(As<FuncDecl>(n)->doc, nullptr); break;
      default: break;
    }
    out += '\n';
    ForEachChild(n, [&](const Node* c) { Walk(c); });
  }

  void Comments(const File& file) {
    for (const CommentGroup* g : file.comments) {
      Line("CommentGroup", g);
      for (const Comment* c : g->list) Line("Comment", c);
    }
  }

 private:
  void At(Pos p) {
    if (!p.IsValid()) {
      out += '-';
      return;
    }
    out += std::to_string(p.offset) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
  }
  void Attached(const CommentGroup* doc, const CommentGroup* com) {
    if (doc != nullptr) out += " doc=" + std::to_string(groups_[doc]);
    if (com != nullptr) out += " com=" + std::to_string(groups_[com]);
  }
  void Line(const char* kind, const Node* n) {
    out += kind;
    out += ' ';
    At(n->pos());
    out += ' ';
    At(n->end());
    out += '\n';
  }

  std::map<const CommentGroup*, int> groups_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::printf("== %s\n", argv[i]);
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::printf("!unreadable\n");
      continue;
    }
    std::stringstream src;
    src << in.rdbuf();
    ParseResult r = ParseFile(src.str());
    if (!r.ok()) {
      std::printf("!rejected %s\n", r.error.c_str());
      continue;
    }
    Printer p(*r.file);
    p.Walk(r.file.get());
    p.Comments(*r.file);
    std::fwrite(p.out.data(), 1, p.out.size(), stdout);
  }
  return 0;
}
