// The names each generated file declares, checked once per file before its
// code is rendered: a file that would declare a name twice cannot compile.
// The API file's check also takes in what the client and waiter files declare
// in the same package.
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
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

// The names a pass declares. The full pass says who declares each name (the
// text of a failure); the quick pass only takes the names, and any failure it
// meets sends the check through the full pass, which fails the same way with
// the full text. Most files declare no name twice, and building the texts of
// every declaration costs more than checking the names.
class QuickNames {
 public:
  void Declare(std::string name, std::string_view /*who*/) {
    if (!names_.insert(std::move(name)).second) throw Clash{};
  }
  struct Clash {};

 private:
  std::unordered_set<std::string> names_;
};

// Declares `name` in `names`, with the text that `who()` makes in the full pass.
template <class Names, class Who>
void declare(Names& names, std::string name, Who&& who) {
  if constexpr (std::is_same_v<Names, DeclaredNames>) {
    names.Declare(name, who());
  } else {
    names.Declare(std::move(name), {});
  }
}

// The names of the methods an operation adds to a method set (the client
// type, or the interface).
template <class Names>
void declareOperationMethods(Names& methods, const Operation& op) {
  declare(methods, op.ExportedName, [&] { return describe("operation", op.ExportedName); });
  declare(methods, op.ExportedName + "Request", [&] { return opWho("the request builder of ", op); });
  if (op.Paginator) declare(methods, op.ExportedName + "Pages", [&] { return opWho("the page walker of ", op); });
}

template <class Names>
void declareStructure(Names& pkg, const Shape& s) {
  constexpr bool kFull = std::is_same_v<Names, DeclaredNames>;
  const std::string who = kFull ? describe("shape", s.ShapeName) : std::string();
  checkGoName(s.ShapeName, [&] { return who; });
  checkExported(s.ShapeName, who);
  declare(pkg, s.ShapeName, [&] { return who; });
  declare(pkg, "metadata" + s.ShapeName, [&] { return "the metadata type of " + who; });

  Names own = [&] {
    if constexpr (kFull) {
      return DeclaredNames("structure " + s.ShapeName);
    } else {
      return QuickNames();
    }
  }();
  declare(own, "metadata" + s.ShapeName, [&] { return "the metadata field of " + who; });
  for (const auto& [name, ref] : s.MemberRefs) {
    std::string member = kFull ? memberOf(name, s) : std::string();
    checkGoIdentifier(name, [&] { return member; });
    checkExported(name, member);
    declare(own, name, [&] { return std::move(member); });
  }
  if (s.API == nullptr || !s.API->NoStringerMethods) {
    declare(own, "String", [&] { return "the String method of " + who; });
    declare(own, "GoString", [&] { return "the GoString method of " + who; });
  }
}

template <class Names>
void declareEnumeration(Names& pkg, const Shape& s) {
  for (const std::string& c : s.EnumConsts) {
    std::string who = std::is_same_v<Names, DeclaredNames> ? enumConstOf(c, s) : std::string();
    checkGoIdentifier(c, [&] { return who; });
    declare(pkg, c, [&] { return std::move(who); });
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

namespace {

template <class Names>
Names namesOf(std::string scope) {
  if constexpr (std::is_same_v<Names, DeclaredNames>) {
    return DeclaredNames(std::move(scope));
  } else {
    return QuickNames();
  }
}

template <class Names>
void declareAPIFile(const API& a, const std::vector<Operation*>& operations, const std::vector<Shape*>& shapes) {
  declareServiceNames(a);
  const std::string s = a.StructName();
  Names pkg = namesOf<Names>("package " + a.PackageName());
  Names methods = namesOf<Names>("the methods of the client type " + s);
  auto text = [](const char* t) { return [t] { return std::string(t); }; };

  // What the client file declares and uses on the client type.
  declare(pkg, s, [&] { return describe("client type", s); });
  declare(pkg, "New", text("the client constructor New"));
  declare(pkg, "newClient", text("the client constructor newClient"));
  if (!a.NoConstServiceNames) declare(pkg, "ServiceName", text("the service name constant ServiceName"));
  if (a.UseInitMethods()) {
    declare(pkg, "initClient", text("the client initialization hook initClient"));
    declare(pkg, "initRequest", text("the request initialization hook initRequest"));
  }
  declare(methods, "Client", text("the client type's embedded field Client"));
  declare(methods, "Handlers", text("the client type's field Handlers"));
  declare(methods, "NewRequest", text("the client type's method NewRequest"));
  declare(methods, "newRequest", text("the client type's request factory newRequest"));

  for (const Operation* op : operations) {
    checkOperationName(*op);
    declare(pkg, "op" + op->ExportedName, [&] { return opWho("the name constant of ", *op); });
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
  if (!a.Waiters.empty()) declare(pkg, "waiter", text("the waiter file's import of the waiter package"));
  for (const Waiter& w : a.Waiters) {
    const std::string who = describe("waiter", w.Name);
    declare(pkg, "waiter" + w.Name, [&] { return "the configuration variable of " + who; });
    declare(methods, "WaitUntil" + w.Name, [&] { return who; });
  }
}

}  // namespace

void declareAPIFileNames(const API& a, const std::vector<Operation*>& operations, const std::vector<Shape*>& shapes) {
  try {
    declareAPIFile<QuickNames>(a, operations, shapes);
    return;
  } catch (...) {
    // A failure of the quick pass: the full pass meets it again and tells it.
  }
  declareAPIFile<DeclaredNames>(a, operations, shapes);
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
