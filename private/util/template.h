// A small text printer for code templates: the template reads like the Go it
// emits, with named $var$ substitutions.
//
//   p.Emit(R"go(
//   // $E$Request generates a request for the $E$ operation.
//   )go", {{"E", name}});
//
// One leading line feed of a template is dropped, so raw strings can start on
// the line after their opening delimiter. "$$" writes a single dollar sign.
//
// Values that a whole function's templates use go into a scope once:
//
//   util::Printer::Scope vars(p, {{"S", StructName}});
//   p.Emit("func (c *$S$) ...");  // $S$ from the scope
//
// A value given to Emit itself comes first, then the innermost scope's.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace smelter::util {

class Printer {
 public:
  using Var = std::pair<std::string_view, std::string_view>;

  // Variables for every Emit on the printer while the scope lives. The
  // values are copied. Scopes end in the reverse order of their start.
  class Scope {
   public:
    Scope(Printer& p, std::initializer_list<Var> vars);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Printer& p_;
    size_t start_;
  };

  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // Appends the template with every $name$ replaced by its value. An unknown
  // or unterminated variable raises a Failure (a template error).
  void Emit(std::string_view tmpl, std::initializer_list<Var> vars = {});
  // Appends text as it is.
  void Append(std::string_view text) { out_.append(text); }

  const std::string& Str() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  const std::string* Scoped(std::string_view name) const;

  std::string out_;
  std::vector<std::pair<std::string, std::string>> scoped_;
};

// Removes white space (blank, tab, line feed, carriage return, vertical tab,
// form feed) at both ends.
std::string_view TrimSpace(std::string_view s);

}  // namespace smelter::util
