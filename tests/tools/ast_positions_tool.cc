// Prints the syntax tree of each Go file named on the command line as the
// formatter's parser builds it, in the form of ast_positions.go: for every
// node of the code in ForEachChild order a line "Kind pos end" (with "doc=N" /
// "com=N" for the comment groups the table of fields lists as attached), then
// every comment group of the file and its comments. Each file starts with "== path"; a file the parser
// rejects is reported as "!rejected" and the error.
//
//   ast_positions_tool FILE...
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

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
    At(n->Pos());
    out += ' ';
    At(n->End());
    fields::VisitNode(n, [&](const auto& x) {
      using T = std::remove_cvref_t<decltype(x)>;
      fields::ForEachField<T>([&](const auto& f) {
        using F = std::remove_cvref_t<decltype(f)>;
        if constexpr (F::kRole == fields::Role::kAttached) {
          // A doc or line comment; the groups a file keeps are listed last.
          if constexpr (std::is_convertible_v<decltype(x.*(f.member)), const CommentGroup*>) {
            Attached(std::string_view(f.name) == "doc" ? "doc" : "com", x.*(f.member));
          }
        }
      });
    });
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
  void At(Position p) {
    if (!p.IsValid()) {
      out += '-';
      return;
    }
    out += std::to_string(p.offset) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column);
  }
  void Attached(const char* what, const CommentGroup* g) {
    if (g != nullptr) out += std::string(" ") + what + "=" + std::to_string(groups_[g]);
  }
  void Line(const char* kind, const Node* n) {
    out += kind;
    out += ' ';
    At(n->Pos());
    out += ' ';
    At(n->End());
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
    if (!r.Ok()) {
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
