// The names each generated file declares, checked once per file before its
// code is rendered: a file that would declare a name twice cannot compile.
// The API file's check also takes in what the client and waiter files declare
// in the same package.
#include <string>
#include <utility>
#include <vector>

#include "private/model/gen/declared_names.h"

#include "private/model/api/render_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::gen {
namespace {

// The interface and example files use the client type, the operations'
// methods, the structures and their fields from other packages.
void checkExported(std::string_view name, const std::string& what) {
  if (name.empty() || name.front() < 'A' || name.front() > 'Z') {
    throw util::Failure(what + ": the name does not start with an upper-case letter, so other packages cannot use it");
  }
}

// Example functions are named Example<client type>_<operation>; the vet
// tool splits such names at underscores.
void checkNoUnderscore(std::string_view name, const std::string& what) {
  if (name.find('_') != std::string_view::npos) {
    throw util::Failure(what + ": an underscore in the name would make the names of the example functions ambiguous");
  }
}

std::string opWho(const char* part, const Operation& op) {
  return std::string(part) + describe("operation", op.ExportedName);
}

// The names of the methods an operation adds to a method set (the client
// type, or the interface).
void declareOperationMethods(DeclaredNames& methods, const Operation& op) {
  methods.Declare(op.ExportedName, describe("operation", op.ExportedName));
  methods.Declare(op.ExportedName + "Request", opWho("the request builder of ", op));
  if (op.Paginator) methods.Declare(op.ExportedName + "Pages", opWho("the page walker of ", op));
}

void declareStructure(DeclaredNames& pkg, const Shape& s) {
  const std::string who = describe("shape", s.ShapeName);
  checkGoName(s.ShapeName, [&] { return who; });
  checkExported(s.ShapeName, who);
  pkg.Declare(s.ShapeName, who);
  pkg.Declare("metadata" + s.ShapeName, "the metadata type of " + who);

  DeclaredNames own("structure " + s.ShapeName);
  own.Declare("metadata" + s.ShapeName, "the metadata field of " + who);
  for (const auto& [name, ref] : s.MemberRefs) {
    std::string member = memberOf(name, s);
    checkGoIdentifier(name, [&] { return member; });
    checkExported(name, member);
    own.Declare(name, std::move(member));
  }
  if (s.API == nullptr || !s.API->NoStringerMethods) {
    own.Declare("String", "the String method of " + who);
    own.Declare("GoString", "the GoString method of " + who);
  }
}

void declareEnumeration(DeclaredNames& pkg, const Shape& s) {
  for (const std::string& c : s.EnumConsts) {
    std::string who = enumConstOf(c, s);
    checkGoIdentifier(c, [&] { return who; });
    pkg.Declare(c, std::move(who));
  }
}

}  // namespace

void DeclaredNames::Declare(const std::string& name, std::string who) {
  auto [it, fresh] = names_.try_emplace(name, std::move(who));
  if (!fresh) {
    throw util::Failure(it->second + " and " + who + " both declare " + name + " in " + scope_);
  }
}

void checkOperationName(const Operation& op) {
  const std::string who = describe("operation", op.ExportedName);
  checkGoName(op.ExportedName, [&] { return who; });
  checkExported(op.ExportedName, who);
  checkNoUnderscore(op.ExportedName, who);
  // The request and response are built as structures (`&T{}`).
  for (const auto& [ref, role] : {std::pair{&op.InputRef, "input"}, std::pair{&op.OutputRef, "output"}}) {
    const Shape* s = ref->Shape;
    if (s == nullptr || s->Type == "structure") continue;
    throw util::Failure(describe("operation", op.ExportedName) + ": its " + role + " " +
                        describe("shape", s->ShapeName) + " is not a structure (its type is " + util::GoQuote(s->Type) + ")");
  }
}

namespace {

// Why no package may be named `p`, or empty when it may. Within its own files
// a package's name is not in scope; the trouble lies with the packages that
// import it under that name: the interface package, which imports the
// request package beside it and uses the predeclared error, bool and nil.
// (The example file imports it under another name wherever its own code
// takes the name.) And the go tool must see the package's directory.
std::string packageNameFault(std::string_view p) {
  if (p == "main") return "the name of a program's package, which no other package can import";
  if (p == "init") return "no package can be imported under the name init, which only functions may have";
  // The package directory has the package's name.
  if (p == "testdata") return "the go tool leaves directories named testdata out of the build";
  if (p == "vendor") return "the go tool takes a directory named vendor for copies of other modules";
  if (p == "request") return "the interface file imports the request package under that name too";
  for (std::string_view used : {"bool", "error", "nil"}) {
    if (p == used) return "it would hide the predeclared " + std::string(p) + " that the interface file uses";
  }
  return "";
}

}  // namespace

void declareServiceNames(const API& a) {
  const std::string s = a.StructName();
  const std::string client = describe("client type", s);
  checkGoName(s, [&] { return client; });
  checkExported(s, client);
  checkNoUnderscore(s, client);
  const std::string p = a.PackageName();
  checkGoName(p, [&] { return describe("package", p); });
  if (std::string fault = packageNameFault(p); !fault.empty()) throw util::Failure(describe("package", p) + ": " + fault);
}

void declareAPIFileNames(const API& a, const std::vector<Operation*>& operations, const std::vector<Shape*>& shapes) {
  declareServiceNames(a);
  const std::string s = a.StructName();
  DeclaredNames pkg("package " + a.PackageName());
  DeclaredNames methods("the methods of the client type " + s);

  // What the client file declares and uses on the client type.
  pkg.Declare(s, describe("client type", s));
  pkg.Declare("New", "the client constructor New");
  pkg.Declare("newClient", "the client constructor newClient");
  if (!a.NoConstServiceNames) pkg.Declare("ServiceName", "the service name constant ServiceName");
  if (a.UseInitMethods()) {
    pkg.Declare("initClient", "the client initialization hook initClient");
    pkg.Declare("initRequest", "the request initialization hook initRequest");
  }
  methods.Declare("Client", "the client type's embedded field Client");
  methods.Declare("Handlers", "the client type's field Handlers");
  methods.Declare("NewRequest", "the client type's method NewRequest");
  methods.Declare("newRequest", "the client type's request factory newRequest");

  for (const Operation* op : operations) {
    checkOperationName(*op);
    pkg.Declare("op" + op->ExportedName, opWho("the name constant of ", *op));
    declareOperationMethods(methods, *op);
  }
  for (const Shape* sh : shapes) {
    if (sh->IsInternal() && sh->Type == "structure") declareStructure(pkg, *sh);
  }
  for (const Shape* sh : shapes) {
    if (sh->IsEnum()) declareEnumeration(pkg, *sh);
  }
  // The waiter file's declarations share the package and the method set; the
  // package name it imports may not be declared in the package either.
  if (!a.Waiters.empty()) pkg.Declare("waiter", "the waiter file's import of the waiter package");
  for (const Waiter& w : a.Waiters) {
    const std::string who = describe("waiter", w.Name);
    pkg.Declare("waiter" + w.Name, "the configuration variable of " + who);
    methods.Declare("WaitUntil" + w.Name, who);
  }
}

void declareInterfaceFileNames(const API& a, const std::vector<Operation*>& operations) {
  declareServiceNames(a);
  DeclaredNames methods("the interface " + a.StructName() + "API");
  for (const Operation* op : operations) {
    checkOperationName(*op);
    declareOperationMethods(methods, *op);
  }
}

}  // namespace smelter::gen
