// The interface file: an interface of the client's operation methods, for
// substitute implementations.
#include <string>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/template.h"

namespace smelter::api {

std::string API::InterfaceGoCode() {
  const std::string root(SDKRootPath);
  resetImports();
  imports = {root + "/service/" + PackageName()};
  // Only the operations' methods name the request package.
  if (!Operations.empty()) imports.insert(root + "/qor/request");

  declareInterfaceFileNames(*this);
  const std::string s = StructName();
  const std::string pkg = PackageName();

  std::string methods;
  for (const Operation* op : OperationList()) {
    if (!methods.empty()) methods += "\n";
    methods += "\t" + op->InterfaceSignature() + "\n";
  }

  util::Printer p;
  p.Emit(R"go(
// $S$API is the interface type for $P$.$S$.
type $S$API interface {
$METHODS$}

var _ $S$API = (*$P$.$S$)(nil)
)go", {{"S", s}, {"P", pkg}, {"METHODS", methods}});
  return importsGoCode() + std::string(util::TrimSpace(p.str()));
}

}  // namespace smelter::api
