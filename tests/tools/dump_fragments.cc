// Writes the declaration fragments that the generator formats one by one
// (every structure and enumeration of the API file, as rendered before
// formatting) into a directory, one .go file each, so that tests can compare
// the formatter with the reference on exactly those texts.
//
//   dump_fragments OUT_DIR MODEL...
#include <cstdio>
#include <string>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"

int main(int argc, char** argv) {
  using namespace smelter;
  if (argc < 3) {
    std::fprintf(stderr, "usage: dump_fragments OUT_DIR MODEL...\n");
    return 2;
  }
  const std::string out = argv[1];
  if (!util::MakeDirs(out)) {
    std::fprintf(stderr, "dump_fragments: cannot create %s\n", out.c_str());
    return 1;
  }
  size_t written = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string model = argv[i];
    try {
      api::API a;
      a.Attach(model);
      std::string docs = util::JoinPath(util::DirName(model), "docs-2.json");
      if (!util::StatFile(docs, nullptr)) a.AttachDocs(docs);
      a.Setup();
      for (const api::Shape* s : a.ShapeList()) {
        if (!((s->Type == "structure" && s->IsInternal()) || s->IsEnum())) continue;
        std::string file = util::JoinPath(out, a.PackageName() + "_" + s->ShapeName + ".go");
        if (auto err = util::WriteFileAtomic(file, gen::ShapeGoCodeSource(*s))) {
          std::fprintf(stderr, "%s\n", err->c_str());
          return 1;
        }
        ++written;
      }
    } catch (const util::Failure& f) {
      std::fprintf(stderr, "%s: %s\n", model.c_str(), f.what());
      return 1;
    }
  }
  std::printf("%zu fragments\n", written);
  return 0;
}
