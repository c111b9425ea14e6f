// The names each generated file declares, checked before its code is
// rendered.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "private/model/gen/file_context.h"

namespace smelter::gen {

// `operation "E"` must be a name the code can refer to.
void checkOperationName(const Operation& op);

// The names that one generated file declares in one scope (the package, the
// client type's methods, one structure's fields and methods). Declaring a
// name twice raises a failure naming both declaring model elements.
class DeclaredNames {
 public:
  explicit DeclaredNames(std::string scope) : scope_(std::move(scope)) {}

  // `who` says which model element declares the name, e.g.
  // `the request builder of operation "List"`.
  void Declare(const std::string& name, std::string who);
  bool Has(const std::string& name) const { return names_.count(name) != 0; }

 private:
  std::string scope_;
  std::map<std::string, std::string> names_;
};

// The declared-name checks of one generated file: every model name it uses as
// an identifier must be one, and no two declarations may share a name. The
// API file's check covers the package-level names and client methods that the
// client and waiter files declare too, since the files form one package.
// The lists are the service's `OperationList` and `ShapeList`, which the
// file's renderer has at hand.
void declareServiceNames(const API& a);  // struct and package names
void declareAPIFileNames(const API& a, const std::vector<Operation*>& operations,
                         const std::vector<Shape*>& shapes);  // api.go (with service.go's and waiters.go's names)
void declareInterfaceFileNames(const API& a, const std::vector<Operation*>& operations);  // interface.go

}  // namespace smelter::gen
