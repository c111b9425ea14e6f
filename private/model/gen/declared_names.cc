// The names each generated file declares, checked once per file as its
// context is made: a file that would declare a name twice cannot compile.
// The API file's check also takes in what the client and waiter files declare
// in the same package.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "private/model/gen/declared_names.h"

#include "private/model/api/render_names.h"
#include "private/model/gen/file_context.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::gen {
namespace {

// The interface and example files use the client type, the operations'
// methods, the structures and their fields from other packages.
void CheckExported(std::string_view name, const std::string& what) {
  if (name.empty() || name.front() < 'A' || name.front() > 'Z') {
    throw util::Failure(what + ": the name does not start with an upper-case letter, so other packages cannot use it");
  }
}

// Example functions are named Example<client type>_<operation>; the vet
// tool splits such names at underscores.
void CheckNoUnderscore(std::string_view name, const std::string& what) {
  if (name.find('_') != std::string_view::npos) {
    throw util::Failure(what + ": an underscore in the name would make the names of the example functions ambiguous");
  }
}

std::string OpWho(const char* part, const Operation& op) {
  return std::string(part) + Describe("operation", op.ExportedName);
}

// The names of the methods an operation adds to a method set (the client
// type, or the interface).
void DeclareOperationMethods(NameScope& methods, const Operation& op, OperationNames& names) {
  methods.Declare(std::move(names.method), [&] { return Describe("operation", op.ExportedName); });
  methods.Declare(std::move(names.request), [&] { return OpWho("the request builder of ", op); });
  if (op.Paginator) methods.Declare(std::move(names.pages), [&] { return OpWho("the page walker of ", op); });
}

}  // namespace

OperationNames NamesOf(const Operation& op) {
  OperationNames names{"op" + op.ExportedName, op.ExportedName, op.ExportedName + "Request", ""};
  if (op.Paginator) names.pages = op.ExportedName + "Pages";
  return names;
}

std::string WaitMethodName(const Waiter& w) { return "WaitUntil" + w.Name; }

std::string InterfaceTypeName(const API& a) { return a.StructName() + "API"; }

bool Declares(const API& a, const ClientFileName& name) {
  switch (name.when) {
    case ClientFileName::When::kAlways: return true;
    case ClientFileName::When::kServiceNameConstant: return !a.NoConstServiceNames;
    case ClientFileName::When::kInitMethods: return a.UseInitMethods();
  }
  return false;
}

void NameScope::Start(bool full, std::string title) {
  full_ = full;
  title_ = std::move(title);
  // Clearing a hash set costs its bucket array, which stays as large as the
  // most names the scope ever held: after one large structure, every small
  // one would pay for it. A set much larger than what it holds is dropped
  // instead, so starting a scope costs what the last one declared.
  if (quick_.bucket_count() > 4 * quick_.size() + 64) {
    std::unordered_set<std::string>().swap(quick_);
  } else {
    quick_.clear();
  }
  names_.clear();
}

void NameScope::DeclareFull(std::string name, std::string who) {
  const util::SourcePos at = util::CurrentTraceAt();
  auto [it, fresh] = names_.try_emplace(std::move(name), std::move(who), at);
  if (!fresh) {
    const auto& [earlier, earlierAt] = it->second;
    util::Failure f(earlier + " and " + who + " both declare " + it->first + " in " + title_);
    f.At(earlierAt);
    if (!(at == earlierAt)) f.At(at);
    throw f;
  }
}

void CheckOperationName(const Operation& op) {
  util::TraceAt at(op.NameAt);
  const std::string who = Describe("operation", op.ExportedName);
  CheckGoName(op.ExportedName, [&] { return who; });
  CheckExported(op.ExportedName, who);
  CheckNoUnderscore(op.ExportedName, who);
  // The request and response are built as structures (`&T{}`).
  for (const auto& [ref, role] : {std::pair{&op.InputRef, "input"}, std::pair{&op.OutputRef, "output"}}) {
    const Shape* s = ref->Shape;
    if (s == nullptr || s->Type == "structure") continue;
    throw util::Failure(Describe("operation", op.ExportedName) + ": its " + role + " " +
                        Describe("shape", s->ShapeName) + " is not a structure (its type is " + util::GoQuote(s->Type) +
                        ")");
  }
}

namespace {

// Why no package may be named `p`, or empty when it may. Within its own files
// a package's name is not in scope; the trouble lies with the packages that
// import it under that name: the interface package, which imports the
// request package beside it and uses the predeclared error, bool and nil.
// (The example file imports it under another name wherever its own code
// takes the name.) And the go tool must see the package's directory.
std::string PackageNameFault(std::string_view p) {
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

// A structure's names: its type and metadata type in the package, its
// fields and stringer methods in its own scope.
void DeclareStructure(DeclaredNames& names, const Shape& s) {
  const bool full = names.Full();
  const std::string who = full ? Describe("shape", s.ShapeName) : std::string();
  util::TraceAt at(s.NameAt);
  CheckGoName(s.ShapeName, [&] { return who; });
  CheckExported(s.ShapeName, who);
  NameScope& pkg = names.Package();
  pkg.Declare(s.ShapeName, [&] { return who; });
  pkg.Declare("metadata" + s.ShapeName, [&] { return "the metadata type of " + who; });

  NameScope& own = names.Structure(s);
  own.Declare("metadata" + s.ShapeName, [&] { return "the metadata field of " + who; });
  for (const auto& [name, ref] : s.MemberRefs) {
    std::string member = full ? MemberOf(name, s) : std::string();
    util::TraceAt memberAt(ref ? ref->NameAt : util::SourcePos{});
    CheckGoIdentifier(name, [&] { return member; });
    CheckExported(name, member);
    own.Declare(name, [&] { return std::move(member); });
  }
  if (s.API == nullptr || !s.API->NoStringerMethods) {
    own.Declare("String", [&] { return "the String method of " + who; });
    own.Declare("GoString", [&] { return "the GoString method of " + who; });
  }
}

void DeclareEnumeration(DeclaredNames& names, const Shape& s) {
  for (size_t i = 0; i < s.EnumConsts.size(); ++i) {
    const std::string& c = s.EnumConsts[i];
    std::string who = names.Full() ? EnumConstOf(c, s) : std::string();
    util::TraceAt at(i < s.EnumAt.size() ? s.EnumAt[i] : util::SourcePos{});
    CheckGoIdentifier(c, [&] { return who; });
    names.Package().Declare(c, [&] { return std::move(who); });
  }
}

}  // namespace

void DeclaredNames::Start(bool full) {
  full_ = full;
  const std::string s = full ? api_.StructName() : std::string();
  package_.Start(full, full ? "package " + api_.PackageName() : std::string());
  client_.Start(full, full ? "the methods of the client type " + s : std::string());
  interface_.Start(full, full ? "the interface " + InterfaceTypeName(api_) : std::string());
  structure_.Start(full, std::string());
}

NameScope& DeclaredNames::Structure(const Shape& s) {
  structure_.Start(full_, full_ ? "structure " + s.ShapeName : std::string());
  return structure_;
}

// The client type and the package: names that other packages import and use.
void DeclaredNames::DeclareServiceNames() {
  const std::string s = api_.StructName();
  const std::string client = Describe("client type", s);
  CheckGoName(s, [&] { return client; });
  CheckExported(s, client);
  CheckNoUnderscore(s, client);
  const std::string p = api_.PackageName();
  CheckGoName(p, [&] { return Describe("package", p); });
  if (std::string fault = PackageNameFault(p); !fault.empty())
    throw util::Failure(Describe("package", p) + ": " + fault);
}

void DeclaredNames::Declare(const APIFileNames& file) {
  DeclareServiceNames();
  const API& a = api_;
  const std::string s = a.StructName();
  NameScope& pkg = package_;
  NameScope& methods = client_;

  // What the client file declares and uses on the client type.
  pkg.Declare(s, [&] { return Describe("client type", s); });
  for (const ClientFileName& name : kClientFileNames) {
    if (!gen::Declares(a, name)) continue;
    (name.in == ClientFileName::In::kPackage ? pkg : methods).Declare(std::string(name.name), [&] {
      return std::string(name.who);
    });
  }

  for (const Operation* op : file.operations) {
    CheckOperationName(*op);
    util::TraceAt at(op->NameAt);
    OperationNames names = NamesOf(*op);
    pkg.Declare(std::move(names.constant), [&] { return OpWho("the name constant of ", *op); });
    DeclareOperationMethods(methods, *op, names);
  }
  for (const Shape* sh : file.shapes) {
    if (sh->IsInternal() && sh->Type == "structure") DeclareStructure(*this, *sh);
  }
  for (const Shape* sh : file.shapes) {
    if (sh->IsEnum()) DeclareEnumeration(*this, *sh);
  }
  // The waiter file's methods share the method set; the package name it
  // imports may not be declared in the package.
  if (!a.Waiters.empty()) {
    pkg.Declare(std::string(kWaiterPackage), [] { return "the waiter file's import of the waiter package"; });
  }
  for (const Waiter& w : a.Waiters) {
    util::TraceAt at(w.NameAt);
    methods.Declare(WaitMethodName(w), [&] { return Describe("waiter", w.Name); });
  }
}

void DeclaredNames::Declare(const ServiceFileNames& /*file*/) {
  DeclareServiceNames();
  const std::string protocolPkg = api_.ProtocolPackage();
  CheckGoName(protocolPkg, [&] {
    return Describe("protocol package", protocolPkg) + " of " + Describe("protocol", api_.Metadata.Protocol);
  });
}

void DeclaredNames::Declare(const InterfaceFileNames& file) {
  DeclareServiceNames();
  for (const Operation* op : file.operations) {
    CheckOperationName(*op);
    util::TraceAt at(op->NameAt);
    OperationNames names = NamesOf(*op);
    DeclareOperationMethods(interface_, *op, names);
  }
}

}  // namespace smelter::gen
