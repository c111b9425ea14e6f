// The API file, and the import block every file starts with.
#include <string>
#include <vector>

#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"
#include "private/util/parallel.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

// The declaration of each shape, in order. The texts are rendered here, one
// after the other (rendering records the file's imports); the formatting,
// which is most of the cost and touches nothing shared, runs as parallel
// tasks when there is enough of it. A declaration that does not format raises the same
// failure, in the same order, as formatting them one by one would.
std::vector<std::string> formattedDeclarations(const std::vector<const Shape*>& shapes, ImportSet* imports) {
  std::vector<std::string> sources;
  sources.reserve(shapes.size());
  size_t total = 0;
  for (const Shape* s : shapes) {
    sources.push_back(ShapeGoCodeSource(*s, imports));
    total += sources.back().size();
  }
  constexpr size_t kParallelFrom = 256 * 1024;
  std::vector<gofmt::FormatResult> results(sources.size());
  auto format = [&](size_t i) { results[i] = gofmt::Format(sources[i]); };
  if (total >= kParallelFrom) {
    util::ParallelFor(sources.size(), format);
  } else {
    for (size_t i = 0; i < sources.size(); ++i) format(i);
  }
  std::vector<std::string> out;
  out.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    if (!results[i].ok) {
      util::TraceFrame frame("shape " + shapes[i]->ShapeName);
      util::GoFmt(sources[i]);  // raises the formatter's failure for this declaration
    }
    out.push_back(std::move(results[i].output));
  }
  return out;
}

std::vector<std::string> renderedDeclarations(const std::vector<const Shape*>& shapes, ImportSet* imports) {
  std::vector<std::string> sources;
  sources.reserve(shapes.size());
  for (const Shape* s : shapes) sources.push_back(ShapeGoCodeSource(*s, imports));
  return sources;
}

}  // namespace

std::string ImportsGoCode(const ImportSet& imports) {
  if (imports.empty()) return "";
  std::vector<std::string> standard, sdk;
  for (const std::string& path : imports) {  // the set iterates in byte order
    (path.find('.') == std::string::npos ? standard : sdk).push_back(path);
  }
  util::Printer p;
  p.Append("import (\n");
  for (const std::string& path : standard) p.Emit("\t$P$\n", {{"P", util::GoQuote(path)}});
  if (!standard.empty()) p.Append("\n");
  for (const std::string& path : sdk) p.Emit("\t$P$\n", {{"P", util::GoQuote(path)}});
  p.Append(")\n\n");
  return p.take();
}

namespace {

std::vector<const Shape*> declaredStructures(const std::vector<Shape*>& shapes) {
  std::vector<const Shape*> structures;
  for (const Shape* s : shapes) {
    if (s->IsInternal() && s->Type == "structure") structures.push_back(s);
  }
  return structures;
}

void appendEnums(const std::vector<Shape*>& shapes, std::vector<const Shape*>& declared) {
  for (const Shape* s : shapes) {
    if (s->IsEnum()) declared.push_back(s);
  }
}

}  // namespace

namespace {

std::string apiGoCode(const API& a, bool formatDeclarations) {
  const std::string root(api::SDKRootPath);
  const std::vector<Operation*> operations = a.OperationList();
  const std::vector<Shape*> shapes = a.ShapeList();
  FileContext f(a, APIFileNames{operations, shapes});

  // The fixed imports are those of the operations (request) and of the
  // stringer methods (qorutil); a file that declares neither does not import
  // them, so that it still compiles.
  std::vector<const Shape*> structures = declaredStructures(shapes);
  if (!structures.empty() && !a.NoStringerMethods) f.imports.insert(root + "/qor/qorutil");
  if (!operations.empty()) f.imports.insert(root + "/qor/request");

  // Declarations, a blank line apart. The import block comes first in the
  // file but is known only once every type has been rendered.
  std::string code;
  bool first = true;
  auto add = [&](const std::string& item) {
    if (!first) code += "\n\n";
    first = false;
    code += item;
  };
  for (const Operation* op : operations) add(OperationGoCode(*op, &f.imports));
  std::vector<const Shape*> declared = structures;
  appendEnums(shapes, declared);
  for (std::string& decl : formatDeclarations ? formattedDeclarations(declared, &f.imports)
                                              : renderedDeclarations(declared, &f.imports)) {
    add(decl);
  }
  const std::string_view body = util::TrimSpace(code);
  std::string out = f.ImportsGoCode();
  out.reserve(out.size() + body.size());
  out += body;
  return out;
}

}  // namespace

std::string APIGoCode(const API& a) { return apiGoCode(a, true); }

std::string APIGoCodeUnformatted(const API& a) { return apiGoCode(a, false); }

void CheckAPIDeclarations(const API& a) {
  const std::vector<Shape*> shapes = a.ShapeList();
  std::vector<const Shape*> declared = declaredStructures(shapes);
  appendEnums(shapes, declared);
  ImportSet unused;
  formattedDeclarations(declared, &unused);
}

}  // namespace smelter::gen
