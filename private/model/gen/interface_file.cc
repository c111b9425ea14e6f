// The interface file: an interface of the client's operation methods, for
// substitute implementations.
#include <string>
#include <vector>

#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/template.h"

namespace smelter::gen {

std::string InterfaceGoCode(const API& a) {
  const std::string root(api::kSDKRootPath);
  const std::vector<Operation*> operations = a.OperationList();
  FileContext f(a, InterfaceFileNames{operations}, {root + "/service/" + a.PackageName()});
  // Only the operations' methods name the request package: an interface
  // without methods does not import it, so that it still compiles.
  if (!operations.empty()) f.imports.insert(root + "/qor/request");
  const std::string s = a.StructName();
  const std::string pkg = a.PackageName();

  std::string methods;
  for (const Operation* op : operations) {
    if (!methods.empty()) methods += "\n";
    methods += '\t';
    methods += InterfaceSignature(*op, &f.imports);
    methods += '\n';
  }

  util::Printer& p = f.out;
  p.Emit(R"go(
// $I$ is the interface type for $P$.$S$.
type $I$ interface {
$METHODS$}

var _ $I$ = (*$P$.$S$)(nil)
)go",
         {{"I", InterfaceTypeName(a)}, {"S", s}, {"P", pkg}, {"METHODS", methods}});
  std::string out = f.ImportsGoCode();
  out += util::TrimSpace(p.Str());
  return out;
}

}  // namespace smelter::gen
