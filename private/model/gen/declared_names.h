// The names each generated file declares. A file's context holds them
// (FileContext::names) and checks them as it is made, before any code of the
// file is rendered: every model name the file uses as an identifier must be
// one, and no two declarations may share a name, or the file cannot compile.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "private/model/api/api.h"
#include "private/util/json_source.h"

namespace smelter::gen {

// `operation "E"` must be a name the code can refer to.
void CheckOperationName(const api::Operation& op);

// The names that the generated files declare are spelled here, once: the
// templates that declare them and the checks below take them from here.

// What an operation's code declares: its name constant in the package, its
// methods on the client type and in the interface.
struct OperationNames {
  std::string constant;  // op<Name>
  std::string method;    // <Name>
  std::string request;   // <Name>Request, the request builder
  std::string pages;     // <Name>Pages, the page walker; empty without a paginator
};
OperationNames NamesOf(const api::Operation& op);

// The wait method of a waiter on the client type, WaitUntil<Name>.
std::string WaitMethodName(const api::Waiter& w);

// The interface type of the client, <client type>API.
std::string InterfaceTypeName(const api::API& a);

// The names the client file declares besides the client type (whose name is
// the service's), and those the client type takes from the client it embeds:
// where each is, who it is in a failure, and which models have it. The API
// file's check declares them in this order.
struct ClientFileName {
  enum class In { kPackage, kClientType };
  enum class When { kAlways, kServiceNameConstant, kInitMethods };
  In in;
  std::string_view name;
  std::string_view who;
  When when = When::kAlways;
};
inline constexpr ClientFileName kClientFileNames[] = {
    {ClientFileName::In::kPackage, "New", "the client constructor New"},
    {ClientFileName::In::kPackage, "newClient", "the client constructor newClient"},
    {ClientFileName::In::kPackage, "ServiceName", "the service name constant ServiceName",
     ClientFileName::When::kServiceNameConstant},
    {ClientFileName::In::kPackage, "initClient", "the client initialization hook initClient",
     ClientFileName::When::kInitMethods},
    {ClientFileName::In::kPackage, "initRequest", "the request initialization hook initRequest",
     ClientFileName::When::kInitMethods},
    {ClientFileName::In::kClientType, "Client", "the client type's embedded field Client"},
    {ClientFileName::In::kClientType, "Handlers", "the client type's field Handlers"},
    {ClientFileName::In::kClientType, "NewRequest", "the client type's method NewRequest"},
    {ClientFileName::In::kClientType, "newRequest", "the client type's request factory newRequest"},
};
// Whether the model's client file has the name.
bool Declares(const api::API& a, const ClientFileName& name);
// A name of the table, as the client file's templates write it: a template
// that names one the table does not list does not compile.
consteval std::string_view ClientName(std::string_view name) {
  for (const ClientFileName& n : kClientFileNames) {
    if (n.name == name) return n.name;
  }
  throw "the client file's names do not list this one";
}

// The import name of the waiter package, which the waiter file uses.
inline constexpr std::string_view kWaiterPackage = "waiter";

// The names that one file declares in one scope (the package, the client
// type's methods, the interface's methods, one structure's fields and
// methods). Declaring a name twice raises a failure naming both declaring
// model elements, at the earlier one's position, then the later one's.
class NameScope {
 public:
  // `who()` says which model element declares the name, e.g.
  // `the request builder of operation "List"`; only the full pass asks it.
  template <class Who>
  void Declare(std::string name, Who&& who) {
    if (full_) {
      DeclareFull(std::move(name), std::forward<Who>(who)());
    } else if (!quick_.insert(std::move(name)).second) {
      throw Clash{};
    }
  }
  bool Has(const std::string& name) const { return full_ ? names_.count(name) != 0 : quick_.count(name) != 0; }

 private:
  friend class DeclaredNames;
  struct Clash {};  // a name declared twice in the quick pass

  // Empties the scope for a pass, full or quick; `title` is the scope's name
  // in the full pass's failures.
  void Start(bool full, std::string title);
  void DeclareFull(std::string name, std::string who);

  bool full_ = false;
  std::string title_;
  std::unordered_set<std::string> quick_;  // the quick pass: the names alone
  // The full pass: each name, who declares it and where (the position of the
  // thread's innermost TraceAt guard at the declaration).
  std::map<std::string, std::pair<std::string, util::SourcePos>> names_;
};

// What a file declares, the second argument of its FileContext.
// api.go, with the package-level names and client methods that service.go
// and waiters.go declare too, since the files form one package. The lists
// are the service's `OperationList` and `ShapeList`, which the file's
// renderer has at hand.
struct APIFileNames {
  const std::vector<api::Operation*>& operations;
  const std::vector<api::Shape*>& shapes;
};
// service.go: the client type's and the package's names, the protocol
// package it imports.
struct ServiceFileNames {};
// <package>iface/interface.go: the interface's methods.
struct InterfaceFileNames {
  const std::vector<api::Operation*>& operations;
};
// examples_test.go and waiters.go declare nothing to check of their own: the
// example functions are named after the client type and the operations, and
// the waiter file's names are checked with the API file's.
struct NoOwnNames {};

// The declared-name scopes of one file. Its checks make at most two passes:
// a quick one that only takes the names, and, when that meets any failure, a
// full one that says who declares each name and fails the same way with the
// full text. Most files declare no name twice, and building the texts of
// every declaration costs more than checking the names.
class DeclaredNames {
 public:
  explicit DeclaredNames(const api::API& a) : api_(a) {}

  // Runs the checks of the file, declaring its names in this object's scopes.
  template <class File>
  void Check(const File& file) {
    Start(false);
    try {
      Declare(file);
      return;
    } catch (...) {
      // A failure of the quick pass: the full pass meets it again and tells it.
    }
    Start(true);
    Declare(file);
  }

  // In the full pass, failures are told with their texts.
  bool Full() const { return full_; }
  NameScope& Package() { return package_; }
  NameScope& ClientMethods() { return client_; }        // the client type's fields and methods
  NameScope& InterfaceMethods() { return interface_; }  // the interface's methods
  // Starts the scope of the fields and methods of structure `s`, which ends
  // that of the previous structure.
  NameScope& Structure(const api::Shape& s);

 private:
  void Start(bool full);

  void Declare(const APIFileNames& file);
  void Declare(const ServiceFileNames& file);
  void Declare(const InterfaceFileNames& file);
  void Declare(const NoOwnNames& /*file*/) {}
  void DeclareServiceNames();

  const api::API& api_;
  bool full_ = false;
  NameScope package_;
  NameScope client_;
  NameScope interface_;
  NameScope structure_;
};

}  // namespace smelter::gen
