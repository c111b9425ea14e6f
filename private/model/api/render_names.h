// Checks shared by the model and its generators: names that must be Go
// identifiers, and documentation texts in comment form.
#pragma once

#include <string>
#include <string_view>

#include "private/util/goquote.h"

namespace smelter::api {

struct Shape;

// `what` named in failure texts: `shape "Foo"`, `operation "Bar"`, ...
std::string Describe(std::string_view kind, std::string_view name);
// `member "N" of shape "S"`, `enumeration constant "C" of shape "S"`.
std::string MemberOf(std::string_view member, const Shape& s);
std::string EnumConstOf(std::string_view constant, const Shape& s);

// Raises `<what>: name is not a valid Go identifier` unless the name is one.
// `what` is a callable that returns the text, so that the name's description
// is built only for the failure.
[[noreturn]] void FailNotIdentifier(const std::string& what);
template <typename What>
void CheckGoIdentifier(std::string_view name, What&& what) {
  if (!util::IsGoIdentifier(name)) FailNotIdentifier(what());
}

// The same for a name that the code refers to (a type, a method, a package):
// the blank identifier `_` is refused too, since nothing can refer to it.
[[noreturn]] void FailBlankName(const std::string& what);
template <typename What>
void CheckGoName(std::string_view name, What&& what) {
  CheckGoIdentifier(name, what);
  if (name == "_") FailBlankName(what());
}

// A documentation text ready to stand in front of a declaration: a text made
// only of comment lines ("//...", but no tool directive such as "//go:...")
// and blank lines is kept as it is (with a final line feed); any other text
// gets each line behind "// ". The empty text stays empty.
// Every line is made safe the same way: behind the slashes, its text can
// neither end the comment nor read as a directive or build constraint, and
// what Go source cannot hold (bytes that are not UTF-8, NUL, a byte order
// mark) is written as U+FFFD.
std::string CommentFormOf(std::string_view text);

// Model text that continues a comment line the system has begun (`// Package
// p provides a client for <text>.`): the first line stays where it is, every
// further line is a comment line of its own, behind "// " (or "//" when
// blank). Line breaks are line feeds, carriage returns and CR LF pairs; a
// final line break starts no further line.
std::string CommentContinuation(std::string_view text);

}  // namespace smelter::api
