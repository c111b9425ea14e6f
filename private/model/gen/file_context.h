// What one generated file collects while it is rendered: the model stays
// untouched (it is only read, through `const API&`), the file's own state
// lives here, one context per file, so that files can render side by side.
// Making the context checks the names the file declares, so that no file is
// rendered without its checks.
#pragma once

#include <string>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/model/gen/declared_names.h"
#include "private/util/template.h"

namespace smelter::gen {

using api::API;
using api::ImportSet;
using api::Operation;
using api::Shape;
using api::ShapeRef;
using api::Waiter;

using api::CheckGoIdentifier;
using api::CheckGoName;
using api::CommentContinuation;
using api::CommentFormOf;
using api::Describe;
using api::EnumConstOf;
using api::MemberOf;

// The import block of the paths, `import (...)` and a blank line: the
// standard library's (no dot in the path) first, then a blank line and the
// others; empty when there are none.
std::string ImportsGoCode(const ImportSet& imports);

struct FileContext {
  // `file` says what the file declares (APIFileNames, ServiceFileNames, ...);
  // a name that is not a Go identifier or is declared twice raises its
  // failure here.
  template <class File>
  FileContext(const API& a, const File& file, ImportSet paths = {}) : api(a), names(a), imports(std::move(paths)) {
    names.Check(file);
  }

  const API& api;
  // The names the file declares, by scope, checked.
  DeclaredNames names;
  // The import paths the file's code needs, recorded as the code is written.
  ImportSet imports;
  // The file's code after its imports.
  util::Printer out;

  std::string ImportsGoCode() const { return gen::ImportsGoCode(imports); }
};

}  // namespace smelter::gen
