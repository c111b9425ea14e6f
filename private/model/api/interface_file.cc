// The interface file: an interface of the client's operation methods, for
// substitute implementations.
#include <string>
#include <vector>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/template.h"

namespace smelter::api {

std::string API::InterfaceGoCode() {
  const std::string root(SDKRootPath);
  resetImports();
  imports = {root + "/service/" + PackageName()};
  // Only the operations' methods name the request package: an interface
  // without methods does not import it, so that it still compiles.
  const std::vector<Operation*> operations = OperationList();
  if (!operations.empty()) imports.insert(root + "/qor/request");

  declareInterfaceFileNames(*this, operations);
  const std::string s = StructName();
  const std::string pkg = PackageName();

  std::string methods;
  for (const Operation* op : operations) {
    if (!methods.empty()) methods += "\n";
    methods += '\t';
    methods += op->InterfaceSignature();
    methods += '\n';
  }

  util::Printer p;
  p.Emit(R"go(
// $S$API is the interface type for $P$.$S$.
type $S$API interface {
$METHODS$}

var _ $S$API = (*$P$.$S$)(nil)
)go", {{"S", s}, {"P", pkg}, {"METHODS", methods}});
  std::string out = importsGoCode();
  out += util::TrimSpace(p.str());
  return out;
}

}  // namespace smelter::api
