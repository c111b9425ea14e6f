// Judges for the renderer tests: declarations formatted one at a time, which
// the package's files never are (they are formatted whole), so that a test
// can read a declaration's formatted text, or compare the whole file with
// its declarations formatted alone.
#pragma once

#include <string>
#include <string_view>

#include "private/gofmt/parser.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"
#include "private/util/template.h"

namespace smelter::gen {

// A structure or enumeration declaration, formatted alone; a declaration
// that does not format raises the formatter's failure with the shape's frame.
inline std::string ShapeGoCode(const Shape& s, ImportSet* imports = nullptr) {
  std::string source = ShapeGoCodeSource(s, imports);
  util::TraceFrame frame("shape " + s.ShapeName);
  return util::GoFmt(source);
}

// api.go's code with every top-level declaration formatted alone (each with
// the comments before it), a blank line apart, the import block first. The
// model's faults are raised as the API file meets them, then the failure of
// the first structure or enumeration that does not format alone.
inline std::string APIGoCode(const API& a) {
  const std::string code = APIGoCodeUnformatted(a);
  CheckAPIDeclarations(a);
  gofmt::ParseResult parsed = gofmt::ParseDeclList(code);
  if (!parsed.Ok()) throw util::Failure("the API file's code does not parse: " + parsed.error);
  std::string out;
  size_t from = 0;
  for (const gofmt::Decl* d : parsed.file->decls) {
    const size_t end = static_cast<size_t>(d->End().offset);
    const std::string formatted = util::GoFmt(std::string_view(code).substr(from, end - from));
    if (!out.empty()) out += "\n\n";
    out += util::TrimSpace(formatted);
    from = end;
  }
  return out;
}

}  // namespace smelter::gen
