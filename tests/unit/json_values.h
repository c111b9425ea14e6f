// Factories for any-value JSON trees in tests: jv::Num(1), jv::Str("a"),
// jv::List({jv::Str("a"), jv::Null()}), jv::Object({{"k", jv::Bool(true)}}).
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "private/util/json.h"

namespace smelter::jv {

using util::JsonValue;

inline JsonValue Null() { return JsonValue{}; }

inline JsonValue Bool(bool b) {
  JsonValue v;
  v.kind = JsonValue::Kind::kBool;
  v.boolean = b;
  return v;
}

inline JsonValue Num(double d) {
  JsonValue v;
  v.kind = JsonValue::Kind::kNumber;
  v.number = d;
  return v;
}

inline JsonValue Str(std::string s) {
  JsonValue v;
  v.kind = JsonValue::Kind::kString;
  v.string = std::move(s);
  return v;
}

inline JsonValue List(std::vector<JsonValue> items) {
  JsonValue v;
  v.kind = JsonValue::Kind::kList;
  v.list = std::move(items);
  return v;
}

// A list of strings, such as the tokens of a paginator.
inline JsonValue Strs(const std::vector<std::string>& items) {
  std::vector<JsonValue> list;
  for (const std::string& s : items) list.push_back(Str(s));
  return List(std::move(list));
}

inline JsonValue Object(std::map<std::string, JsonValue> fields) {
  JsonValue v;
  v.kind = JsonValue::Kind::kObject;
  v.object = std::move(fields);
  return v;
}

}  // namespace smelter::jv
