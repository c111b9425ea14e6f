// A small text printer for code templates: the template reads like the Go it
// emits, with named $var$ substitutions.
//
//   p.Emit(R"go(
//   // $E$Request generates a request for the $E$ operation.
//   )go", {{"E", name}});
//
// One leading line feed of a template is dropped, so raw strings can start on
// the line after their opening delimiter. "$$" writes a single dollar sign.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace smelter::util {

class Printer {
 public:
  using Var = std::pair<std::string_view, std::string_view>;

  // Appends the template with every $name$ replaced by its value. An unknown
  // or unterminated variable raises a Failure (a template error).
  void Emit(std::string_view tmpl, std::initializer_list<Var> vars = {});
  // Appends text as it is.
  void Append(std::string_view text) { out_.append(text); }

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Removes white space (blank, tab, line feed, carriage return, vertical tab,
// form feed) at both ends.
std::string_view TrimSpace(std::string_view s);

}  // namespace smelter::util
