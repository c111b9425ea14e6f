// Checks shared by the renderers: names that must be Go identifiers, names
// that one generated file declares, and documentation texts in comment form.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "private/util/goquote.h"

namespace smelter::api {

struct API;
struct Operation;
struct Shape;

// `what` named in failure texts: `shape "Foo"`, `operation "Bar"`, ...
std::string describe(std::string_view kind, std::string_view name);
// `member "N" of shape "S"`, `enumeration constant "C" of shape "S"`.
std::string memberOf(std::string_view member, const Shape& s);
std::string enumConstOf(std::string_view constant, const Shape& s);

// Raises `<what>: name is not a valid Go identifier` unless the name is one.
// `what` is a callable that returns the text, so that the name's description
// is built only for the failure.
[[noreturn]] void failNotIdentifier(const std::string& what);
template <typename What>
void checkGoIdentifier(std::string_view name, What&& what) {
  if (!util::IsGoIdentifier(name)) failNotIdentifier(what());
}

// The same for a name that the code refers to (a type, a method, a package):
// the blank identifier `_` is refused too, since nothing can refer to it.
[[noreturn]] void failBlankName(const std::string& what);
template <typename What>
void checkGoName(std::string_view name, What&& what) {
  checkGoIdentifier(name, what);
  if (name == "_") failBlankName(what());
}

// A documentation text ready to stand in front of a declaration: a text made
// only of comment lines ("//...", but no tool directive such as "//go:...")
// and blank lines is kept as it is (with a final line feed); any other text
// gets each line behind "// ". The empty text stays empty.
// Every line is made safe the same way: behind the slashes, its text can
// neither end the comment nor read as a directive or build constraint, and
// what Go source cannot hold (bytes that are not UTF-8, NUL, a byte order
// mark) is written as U+FFFD.
std::string commentFormOf(std::string_view text);

// Model text that continues a comment line the system has begun (`// Package
// p provides a client for <text>.`): the first line stays where it is, every
// further line is a comment line of its own, behind "// " (or "//" when
// blank). Line breaks are line feeds, carriage returns and CR LF pairs; a
// final line break starts no further line.
std::string commentContinuation(std::string_view text);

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
void declareServiceNames(API& a);  // struct and package names
void declareAPIFileNames(API& a, const std::vector<Operation*>& operations,
                         const std::vector<Shape*>& shapes);  // api.go (with service.go's and waiters.go's names)
void declareInterfaceFileNames(API& a, const std::vector<Operation*>& operations);  // interface.go

}  // namespace smelter::api
