// The API file, and the import block every file starts with.
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

// Declarations render in chunks of this many; a file with at least
// kParallelDeclarations of them renders its chunks as parallel tasks.
constexpr size_t kDeclarationChunk = 32;
constexpr size_t kParallelDeclarations = 4 * kDeclarationChunk;

// The API file's declarations as rendered: its operations, and its
// structures and enumerations, each in order.
struct Declarations {
  std::vector<std::string> operations;
  std::vector<std::string> shapes;
};

// Renders the declarations; the packages their code names go into
// `imports`. Rendering only reads the model, so with enough declarations the
// chunks render side by side, each recording into an import set of its own;
// the sets are joined afterwards, which gives the set that rendering one after
// the other records. A declaration that fails raises its failure here: the
// first one in order (its chunk renders nothing after it), with the caller's
// frames and its own (operation, shape, member ...).
Declarations RenderedDeclarations(const std::vector<Operation*>& operations, const std::vector<const Shape*>& shapes,
                                  ImportSet* imports) {
  Declarations out;
  out.operations.resize(operations.size());
  out.shapes.resize(shapes.size());
  const size_t n = operations.size() + shapes.size();
  auto render = [&](size_t i, ImportSet* into) {
    if (i < operations.size()) {
      out.operations[i] = OperationGoCode(*operations[i], into);
    } else {
      out.shapes[i - operations.size()] = ShapeGoCodeSource(*shapes[i - operations.size()], into);
    }
  };
  if (n < kParallelDeclarations || util::Parallelism() < 2) {
    for (size_t i = 0; i < n; ++i) render(i, imports);
    return out;
  }
  const size_t chunks = (n + kDeclarationChunk - 1) / kDeclarationChunk;
  std::vector<ImportSet> sets(chunks);
  util::ParallelFor(chunks, [&](size_t c) {
    const size_t end = std::min(n, (c + 1) * kDeclarationChunk);
    for (size_t i = c * kDeclarationChunk; i < end; ++i) render(i, imports != nullptr ? &sets[c] : nullptr);
  });
  if (imports != nullptr) {
    for (ImportSet& set : sets) imports->merge(set);
  }
  return out;
}

// The declarations of the shapes formatted, in order. The formatting, which
// is most of the cost and touches nothing shared, runs as parallel tasks when
// there is enough of it. A declaration that does not format raises the same
// failure, in the same order, as formatting them one by one would.
std::vector<std::string> FormattedDeclarations(const std::vector<const Shape*>& shapes,
                                               const std::vector<std::string>& sources) {
  size_t total = 0;
  for (const std::string& source : sources) total += source.size();
  std::vector<gofmt::FormatResult> results(sources.size());
  auto format = [&](size_t i) { results[i] = gofmt::Format(sources[i]); };
  if (total >= util::kParallelFromBytes) {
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
  return p.Take();
}

namespace {

std::vector<const Shape*> DeclaredStructures(const std::vector<Shape*>& shapes) {
  std::vector<const Shape*> structures;
  for (const Shape* s : shapes) {
    if (s->IsInternal() && s->Type == "structure") structures.push_back(s);
  }
  return structures;
}

void AppendEnums(const std::vector<Shape*>& shapes, std::vector<const Shape*>& declared) {
  for (const Shape* s : shapes) {
    if (s->IsEnum()) declared.push_back(s);
  }
}

}  // namespace

std::string APIGoCodeUnformatted(const API& a) {
  if (a.nameClash) {
    // Two members or operations took one Go name and one of them is gone:
    // no file of the package may stand for the model.
    std::optional<util::TraceFrame> frame;
    if (!a.nameClash->frame.empty()) frame.emplace(a.nameClash->frame);
    util::Failure failure(a.nameClash->message);
    for (const util::SourcePos& at : a.nameClash->at) failure.At(at);
    throw failure;
  }
  const std::string root(api::kSDKRootPath);
  const std::vector<Operation*> operations = a.OperationList();
  const std::vector<Shape*> shapes = a.ShapeList();
  FileContext f(a, APIFileNames{operations, shapes});

  // The fixed imports are those of the operations (request) and of the
  // stringer methods (qorutil); a file that declares neither does not import
  // them, so that it still compiles.
  std::vector<const Shape*> structures = DeclaredStructures(shapes);
  if (!structures.empty() && !a.NoStringerMethods) f.imports.insert(root + "/qor/qorutil");
  if (!operations.empty()) f.imports.insert(root + "/qor/request");

  // The import block comes first in the file but is known only once every
  // type has been rendered.
  std::vector<const Shape*> declared = structures;
  AppendEnums(shapes, declared);
  Declarations decls = RenderedDeclarations(operations, declared, &f.imports);
  // The import block, then the declarations a blank line apart, with the
  // white space around them all trimmed, built in one string.
  std::string out = f.ImportsGoCode();
  const size_t start = out.size();
  size_t size = start;
  for (const auto* list : {&decls.operations, &decls.shapes}) {
    for (const std::string& item : *list) size += item.size() + 2;
  }
  out.reserve(size);
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  for (const auto* list : {&decls.operations, &decls.shapes}) {
    for (const std::string& item : *list) {
      if (out.size() > start) {
        out += "\n\n";
        out += item;
        continue;
      }
      size_t from = 0;  // nothing but white space so far: it is trimmed
      while (from < item.size() && space(item[from])) ++from;
      out.append(item, from);
    }
  }
  while (out.size() > start && space(out.back())) out.pop_back();
  return out;
}

void CheckAPIDeclarations(const API& a) {
  const std::vector<Shape*> shapes = a.ShapeList();
  std::vector<const Shape*> declared = DeclaredStructures(shapes);
  AppendEnums(shapes, declared);
  ImportSet unused;
  FormattedDeclarations(declared, RenderedDeclarations({}, declared, &unused).shapes);
}

}  // namespace smelter::gen
