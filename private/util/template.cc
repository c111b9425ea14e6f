/*
 * Expands $name$ templates into one growing output string. Emit copies the literal text up to each
 * dollar sign, then looks the name up in its own vars and, failing that, through Scoped in the
 * printer's stack of scoped values. Scope objects push onto that stack and cut it back when
 * destroyed, so they must nest.
 */
#include "private/util/template.h"

#include "private/util/failure.h"

namespace smelter::util {

// start_ is taken before the loop adds anything, so it marks the height the destructor cuts back
// to.
Printer::Scope::Scope(Printer& p, std::initializer_list<Var> vars) : p_(p), start_(p.scoped_.size()) {
  for (const Var& v : vars) p_.scoped_.emplace_back(v.first, v.second);
}

Printer::Scope::~Scope() { p_.scoped_.resize(start_); }

// Searches from the newest entry back, so an inner scope hides an outer value of the same name.
const std::string* Printer::Scoped(std::string_view name) const {
  for (auto it = scoped_.rbegin(); it != scoped_.rend(); ++it) {
    if (it->first == name) return &it->second;
  }
  return nullptr;
}

void Printer::Emit(std::string_view tmpl, std::initializer_list<Var> vars) {
  if (!tmpl.empty() && tmpl.front() == '\n') tmpl.remove_prefix(1);
  size_t i = 0;
  while (i < tmpl.size()) {
    size_t d = tmpl.find('$', i);
    if (d == std::string_view::npos) {
      out_.append(tmpl.substr(i));
      return;
    }
    out_.append(tmpl.substr(i, d - i));
    size_t end = tmpl.find('$', d + 1);
    if (end == std::string_view::npos) {
      // The text before the bad variable is already in out_ when this is thrown.
      throw Failure("template: unterminated variable in \"" + std::string(tmpl.substr(d)) + "\"");
    }
    std::string_view name = tmpl.substr(d + 1, end - d - 1);
    // For "a$$b", d is 1 and end is 2: the name is empty, one dollar is written and i moves on to
    // 3.
    if (name.empty()) {
      out_.push_back('$');
    } else {
      bool found = false;
      for (const Var& v : vars) {
        if (v.first == name) {
          out_.append(v.second);
          found = true;
          break;
        }
      }
      if (!found) {
        if (const std::string* value = Scoped(name)) {
          out_.append(*value);
          found = true;
        }
      }
      if (!found) throw Failure("template: no value for $" + std::string(name) + "$");
    }
    i = end + 1;
  }
}

std::string_view TrimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace smelter::util
