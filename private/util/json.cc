#include "private/util/json.h"

#include <cmath>
#include <utility>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

JsonValue ToJsonValue(const JsonNode& node, bool* outOfRange) {
  // Iterative: the nesting of a value costs no stack. Members are converted
  // in order, so of two equal keys the later one wins.
  JsonValue root;
  std::vector<std::pair<const JsonNode*, JsonValue*>> todo = {{&node, &root}};
  std::vector<JsonValue*> slots;
  while (!todo.empty()) {
    auto [n, v] = todo.back();
    todo.pop_back();
    *v = JsonValue{};
    switch (n->GetType()) {
      case rapidjson::kNullType: break;
      case rapidjson::kFalseType:
      case rapidjson::kTrueType:
        v->kind = JsonValue::Kind::kBool;
        v->boolean = n->GetBool();
        break;
      case rapidjson::kNumberType:
        // A number beyond the range of a double reads as null.
        if (!std::isfinite(n->GetDouble())) {
          if (outOfRange) *outOfRange = true;
          break;
        }
        v->kind = JsonValue::Kind::kNumber;
        v->number = n->GetDouble();
        break;
      case rapidjson::kStringType:
        v->kind = JsonValue::Kind::kString;
        v->string.assign(n->GetString(), n->GetStringLength());
        break;
      case rapidjson::kArrayType:
        v->kind = JsonValue::Kind::kList;
        v->list.resize(n->Size());
        for (rapidjson::SizeType i = n->Size(); i-- > 0;) todo.emplace_back(&(*n)[i], &v->list[i]);
        break;
      case rapidjson::kObjectType: {
        v->kind = JsonValue::Kind::kObject;
        slots.clear();
        for (const auto& m : n->GetObject()) {
          slots.push_back(&v->object[std::string(m.name.GetString(), m.name.GetStringLength())]);
        }
        // The first member ends on top, so it is converted first.
        size_t i = slots.size();
        for (auto m = n->MemberEnd(); m != n->MemberBegin();) {
          --m;
          todo.emplace_back(&m->value, slots[--i]);
        }
        break;
      }
    }
  }
  return root;
}

int MatchField(std::string_view key, std::span<const std::string_view> names) {
  // One pass: the exact name wherever it is, else the first that matches
  // with case ignored.
  int folded = -1;
  if (key.empty()) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].empty()) return static_cast<int>(i);
    }
    return -1;
  }
  // Bit 0x20 set on both first bytes: equal for two bytes that are equal
  // with ASCII case ignored, so a name that differs there is passed over.
  const char first = static_cast<char>(key[0] | 0x20);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() != key.size() || static_cast<char>(names[i][0] | 0x20) != first) continue;
    if (names[i] == key) return static_cast<int>(i);
    if (folded < 0 && EqualFoldASCII(names[i], key)) folded = static_cast<int>(i);
  }
  return folded;
}

std::string JsonKindText(const JsonNode& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "bool";
    case rapidjson::kNumberType:
      if (v.IsInt64()) return "number " + std::to_string(v.GetInt64());
      if (v.IsUint64()) return "number " + std::to_string(v.GetUint64());
      return "number " + GoFormatFloat(v.GetDouble());
    case rapidjson::kStringType: return "string";
    case rapidjson::kArrayType: return "array";
    case rapidjson::kObjectType: return "object";
  }
  return "value";
}

void JsonReader::Mismatch(const JsonNode& v, std::string_view where, std::string_view type) {
  if (!error_.empty()) return;
  for (std::string_view e : entries_) {
    if (!errorEntry_.empty()) errorEntry_ += '.';
    errorEntry_ += e;
  }
  error_ = "json: cannot unmarshal " + JsonKindText(v) + " into field " + std::string(where) + " of type " +
           std::string(type);
}

void JsonReader::String(const JsonNode& v, std::string& out, std::string_view where) {
  if (v.IsString()) {
    out.assign(v.GetString(), v.GetStringLength());
  } else if (!v.IsNull()) {
    Mismatch(v, where, "string");
  }
}

void JsonReader::String(const JsonNode& v, std::string_view& out, std::string_view where) {
  if (v.IsString()) {
    out = std::string_view(v.GetString(), v.GetStringLength());
  } else if (!v.IsNull()) {
    Mismatch(v, where, "string");
  }
}

void JsonReader::Bool(const JsonNode& v, bool& out, std::string_view where) {
  if (v.IsBool()) {
    out = v.GetBool();
  } else if (!v.IsNull()) {
    Mismatch(v, where, "bool");
  }
}

void JsonReader::Int64(const JsonNode& v, int64_t& out, std::string_view where) {
  // Only integer literals inside the 64-bit range: the parser keeps a
  // fraction, an exponent or an overflowing literal as a double. The one
  // exception is the literal -0, kept as the double -0 so that an any-value
  // keeps its sign; here it is the integer 0.
  if (v.IsInt64()) {
    out = v.GetInt64();
  } else if (v.IsDouble() && v.GetDouble() == 0 && std::signbit(v.GetDouble())) {
    out = 0;
  } else if (!v.IsNull()) {
    Mismatch(v, where, "int64");
  }
}

void JsonReader::Uint64(const JsonNode& v, uint64_t& out, std::string_view where) {
  if (v.IsUint64()) {
    out = v.GetUint64();
  } else if (!v.IsNull()) {
    Mismatch(v, where, "uint64");
  }
}

void JsonReader::StringList(const JsonNode& v, std::vector<std::string>& out, std::string_view where) {
  if (v.IsNull()) {
    out.clear();
    return;
  }
  if (!v.IsArray()) {
    Mismatch(v, where, "[]string");
    return;
  }
  std::vector<std::string> list;
  list.reserve(v.Size());
  for (const auto& e : v.GetArray()) {
    std::string s;
    String(e, s, where);
    list.push_back(std::move(s));
  }
  out = std::move(list);
}

void JsonReader::Any(const JsonNode& v, JsonValue& out, std::string_view where) {
  bool outOfRange = false;
  out = ToJsonValue(v, &outOfRange);
  if (outOfRange && error_.empty())
    error_ = "json: cannot unmarshal number out of range into field " + std::string(where);
}

bool JsonReader::Object(const JsonNode& v, std::string_view where) {
  if (v.IsObject()) return true;
  if (!v.IsNull()) Mismatch(v, where, "object");
  return false;
}

bool JsonReader::List(const JsonNode& v, std::string_view where) {
  if (v.IsArray()) return true;
  if (!v.IsNull()) Mismatch(v, where, "list");
  return false;
}

}  // namespace smelter::util
