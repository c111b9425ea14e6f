// The API file and the imports set.
#include <string>
#include <vector>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"
#include "private/util/parallel.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::api {
namespace {

// GoCode of each shape, in order. The texts are rendered here, one after the
// other (rendering records imports in the model); the formatting, which is
// most of the cost and touches nothing shared, runs on several threads when
// there is enough of it. A declaration that does not format raises the same
// failure, in the same order, as formatting them one by one would.
std::vector<std::string> formattedDeclarations(const std::vector<const Shape*>& shapes) {
  std::vector<std::string> sources;
  sources.reserve(shapes.size());
  size_t total = 0;
  for (const Shape* s : shapes) {
    sources.push_back(s->goCodeSource());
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

}  // namespace

void API::resetImports() { imports = {std::string(SDKRootPath) + "/qor"}; }

std::string API::importsGoCode() const {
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

std::string API::APIGoCode() {
  resetImports();
  const std::string root(SDKRootPath);
  imports.erase(root + "/qor");

  const std::vector<Operation*> operations = OperationList();
  const std::vector<Shape*> shapes = ShapeList();
  declareAPIFileNames(*this, operations, shapes);

  // The fixed imports are those of the operations (request) and of the
  // stringer methods (qorutil); a file that declares neither does not import
  // them, so that it still compiles.
  std::vector<const Shape*> structures;
  for (const Shape* s : shapes) {
    if (s->IsInternal() && s->Type == "structure") structures.push_back(s);
  }
  if (!structures.empty() && !NoStringerMethods) imports.insert(root + "/qor/qorutil");
  if (!operations.empty()) imports.insert(root + "/qor/request");

  // Declarations, a blank line apart. The import block comes first in the
  // file but is known only once every type has been rendered.
  std::string code;
  bool first = true;
  auto add = [&](const std::string& item) {
    if (!first) code += "\n\n";
    first = false;
    code += item;
  };
  for (const Operation* op : operations) add(op->GoCode());
  std::vector<const Shape*> declared = structures;
  for (const Shape* s : shapes) {
    if (s->IsEnum()) declared.push_back(s);
  }
  for (std::string& decl : formattedDeclarations(declared)) add(decl);
  const std::string_view body = util::TrimSpace(code);
  std::string out = importsGoCode();
  out.reserve(out.size() + body.size());
  out += body;
  return out;
}

std::string API::NewAPIGoCodeWithPkgName(const std::string& cfg) { return PackageName() + ".New(" + cfg + ")"; }

}  // namespace smelter::api
