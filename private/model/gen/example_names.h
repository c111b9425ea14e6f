// How the example file, which lives outside the service package, names the
// service's types.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "private/model/gen/file_context.h"

namespace smelter::gen {

// The name under which the example file imports the service package: the
// package name, unless the example code also uses that name for something
// else (a fixed import such as qor or session, the local svc, or a
// predeclared identifier such as string or true); then the package name
// followed by "svc", and the file imports the package under that name.
std::string ExamplePackageName(const API& a);

// The type text of a structure without its pointer: the service's own
// structures qualified with the service package (widgets.Tag), a structure
// that another package declares with that package only (tabulon.Item).
std::string ExampleStructType(const Shape& s, std::string_view pkg, ImportSet* imports = nullptr);

// A list or map type text with the service's type names qualified: pkg and
// "." go in front of every upper-case ASCII letter that starts a word and does
// not follow a dot. []*Tag becomes []*widgets.Tag; []*string, []*time.Time and
// []*tabulon.Item stay as they are.
std::string QualifyExampleTypes(std::string_view typeText, std::string_view pkg);

// Whether Go code names the package `pkg` as a qualifier (pkg followed by a
// dot, pkg being a whole identifier that is not itself selected from
// something). Comments and string, raw string and rune literals are skipped:
// "qor." inside them is no use of qor.
bool UsesPackage(std::string_view code, std::string_view pkg);

// The example walker for one operation: placeholder input values; the
// packages of the structures it names go into `imports` when given.
struct ExampleWalker {
  const Operation* op;
  std::map<std::string, int> visited;
  ImportSet* imports = nullptr;

  std::string TraverseAny(const Shape* s, bool required, bool payload);
  std::string TraverseStruct(const Shape* s, bool required);
  std::string TraverseList(const Shape* s, bool required);
  std::string TraverseMap(const Shape* s, bool required);
  std::string TraverseScalar(const Shape* s, bool payload);
};

}  // namespace smelter::gen
