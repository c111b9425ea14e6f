#include "private/util/json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {

// Iterative parsing: a deeply nested file must not exhaust the stack.
constexpr unsigned kParseFlags =
    rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag;

bool Parse(std::string_view text, rapidjson::Document& doc, std::string* error, size_t* end) {
  rapidjson::MemoryStream ms(text.data(), text.size());
  doc.ParseStream<kParseFlags, rapidjson::UTF8<>>(ms);
  if (doc.HasParseError()) {
    if (error) {
      *error = std::string("json: ") + rapidjson::GetParseError_En(doc.GetParseError()) + " (at byte " +
               std::to_string(doc.GetErrorOffset()) + ")";
    }
    doc.SetNull();
    return false;
  }
  if (end) *end = ms.Tell();
  return true;
}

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

bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error) {
  return Parse(text, doc, error, nullptr);
}

bool ParseWholeJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error) {
  size_t end = 0;
  if (!Parse(text, doc, error, &end)) return false;
  for (size_t i = end; i < text.size(); ++i) {
    char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      if (error) *error = "json: invalid character after top-level value (at byte " + std::to_string(i) + ")";
      doc.SetNull();
      return false;
    }
  }
  return true;
}

JsonValue ToJsonValue(const JsonNode& node) {
  JsonValue v;
  switch (node.GetType()) {
    case rapidjson::kNullType:
      break;
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
      v.kind = JsonValue::Kind::Bool;
      v.boolean = node.GetBool();
      break;
    case rapidjson::kNumberType:
      v.kind = JsonValue::Kind::Number;
      v.number = node.GetDouble();
      break;
    case rapidjson::kStringType:
      v.kind = JsonValue::Kind::String;
      v.string.assign(node.GetString(), node.GetStringLength());
      break;
    case rapidjson::kArrayType:
      v.kind = JsonValue::Kind::List;
      v.list.reserve(node.Size());
      for (const auto& e : node.GetArray()) v.list.push_back(ToJsonValue(e));
      break;
    case rapidjson::kObjectType:
      v.kind = JsonValue::Kind::Object;
      for (const auto& m : node.GetObject()) {
        v.object[std::string(m.name.GetString(), m.name.GetStringLength())] = ToJsonValue(m.value);
      }
      break;
  }
  return v;
}

int MatchField(std::string_view key, std::span<const std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == key) return static_cast<int>(i);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (EqualFoldASCII(names[i], key)) return static_cast<int>(i);
  }
  return -1;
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

void JsonReader::Bool(const JsonNode& v, bool& out, std::string_view where) {
  if (v.IsBool()) {
    out = v.GetBool();
  } else if (!v.IsNull()) {
    Mismatch(v, where, "bool");
  }
}

void JsonReader::Int64(const JsonNode& v, int64_t& out, std::string_view where) {
  // Only integer literals inside the 64-bit range: the parser keeps a
  // fraction, an exponent or an overflowing literal as a double.
  if (v.IsInt64()) {
    out = v.GetInt64();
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
