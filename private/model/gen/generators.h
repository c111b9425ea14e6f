// The generators of a service package's files, one per file. Each reads the
// model through `const API&` and renders the file's code after its package
// clause; the command adds banner, package comment and package clause and
// formats the whole file.
#pragma once

#include <string>

#include "private/model/gen/file_context.h"

namespace smelter::gen {

// api.go: the operations, then the structures and enumerations, as
// rendered, left for the formatting of the whole file. When that formatting
// fails, CheckAPIDeclarations() raises the failure of the first structure or
// enumeration whose declaration does not format alone, and returns if every
// one formats.
std::string APIGoCodeUnformatted(const API& a);
void CheckAPIDeclarations(const API& a);

// service.go: the client type, its constructors and its request factory.
std::string ServiceGoCode(const API& a);
// <package>iface/interface.go: an interface of the client's operations.
std::string InterfaceGoCode(const API& a);
// examples_test.go: one runnable example per operation.
std::string ExampleGoCode(const API& a);
// waiters.go: one wait method per waiter.
std::string WaitersGoCode(const API& a);

// Parts of the files. The packages their code names go into `imports` when
// one is given.
std::string OperationGoCode(const Operation& op, ImportSet* imports = nullptr);     // api.go
std::string InterfaceSignature(const Operation& op, ImportSet* imports = nullptr);  // interface.go
std::string ExampleInput(const Operation& op, ImportSet* imports = nullptr);        // examples_test.go
std::string WaiterGoCode(const Waiter& w, ImportSet* imports = nullptr);            // waiters.go
// A structure or enumeration declaration, before formatting.
std::string ShapeGoCodeSource(const Shape& s, ImportSet* imports = nullptr);

}  // namespace smelter::gen
