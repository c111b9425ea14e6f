// JSON reading for model files: the first JSON value of a text, any-value
// trees, and a reader that fills records field by field with the model
// files' key rule (exact name first, else the first field whose name equals
// the key ignoring letter case).
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

namespace smelter::util {

// Any JSON value: null, boolean, number (double), string, list or object.
struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kList, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> list;
  std::map<std::string, JsonValue> object;

  bool IsNull() const { return kind == Kind::kNull; }
  bool operator==(const JsonValue&) const = default;
};

using JsonNode = rapidjson::Value;

// Arrays and objects nested deeper than this are a syntax error.
inline constexpr size_t kMaxJsonDepth = 10000;

// A text that is not JSON: the reader's text ("json: invalid character ...",
// "json: unexpected end of JSON input") and where it stopped, as a byte
// offset and as a line and column (both from 1, the column counted in
// bytes); at the end of the text, the position just after its last byte.
struct JsonSyntaxError {
  std::string text;
  size_t offset = 0;
  size_t line = 0;
  size_t column = 0;

  static JsonSyntaxError Make(std::string_view text, size_t offset, std::string what);
  // "<path>:<line>:<column>: <text>".
  std::string At(std::string_view path) const;
};

// Parses the first JSON value of the text and ignores what follows it.
// Returns false and sets *error (a readable "json: ..." text) when that first
// value is malformed. In strings, invalid UTF-8 and unpaired surrogate
// escapes read as U+FFFD; integer literals inside the 64-bit range stay
// integers, other numbers are doubles, infinite when out of range
// (json_parse.cc has the details).
bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, JsonSyntaxError* error);
// The same, with the error in its short form: the text followed by
// " (at byte N)", unless the text ended.
bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error);
inline bool ParseFirstJsonValue(std::string_view text, rapidjson::Document& doc, std::nullptr_t) {
  return ParseFirstJsonValue(text, doc, static_cast<std::string*>(nullptr));
}
// Parses text that must be exactly one JSON value (white space around it allowed).
bool ParseWholeJsonValue(std::string_view text, rapidjson::Document& doc, std::string* error);

// The node as an any-value; a number out of range becomes null and sets
// *outOfRange.
JsonValue ToJsonValue(const JsonNode& node, bool* outOfRange = nullptr);

// Index of the field that a key fills: the exact name, else the first name
// equal to it ignoring ASCII letter case; -1 when none.
int MatchField(std::string_view key, std::span<const std::string_view> names);

// Fills values of records from JSON nodes. A node of the wrong kind leaves its
// target untouched; reading goes on, and the first such mismatch is kept as
// error() (callers that read strictly raise it). A JSON null leaves scalars
// untouched and empties lists and maps.
class JsonReader {
 public:
  // `where` names the field in error texts, e.g. "Shape.Min".
  void String(const JsonNode& v, std::string& out, std::string_view where);
  // The same as a view of the node's text, valid while its document lives.
  void String(const JsonNode& v, std::string_view& out, std::string_view where);
  void Bool(const JsonNode& v, bool& out, std::string_view where);
  void Int64(const JsonNode& v, int64_t& out, std::string_view where);
  void Uint64(const JsonNode& v, uint64_t& out, std::string_view where);
  // A number out of range becomes null and is a mismatch.
  void Any(const JsonNode& v, JsonValue& out, std::string_view where);
  void StringList(const JsonNode& v, std::vector<std::string>& out, std::string_view where);

  // True when the node is an object (the caller then walks its members);
  // false for null (nothing to do) and for other kinds (a mismatch is noted).
  bool Object(const JsonNode& v, std::string_view where);
  // The same for lists.
  bool List(const JsonNode& v, std::string_view where);

  void Mismatch(const JsonNode& v, std::string_view where, std::string_view type);

  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // The entries (JsonEntry) being read at the first mismatch, outermost
  // first, joined by "."; empty when it was outside every entry.
  const std::string& ErrorEntry() const { return errorEntry_; }

 private:
  friend class JsonEntry;
  std::string error_;
  std::string errorEntry_;
  std::vector<std::string_view> entries_;
};

// While it lives, names the table entry that the reader is in (a waiter, a
// paginator, a documented operation), so a mismatch can say where it was.
// The name is not copied: it must outlive the guard (the member name in the
// document, say).
class JsonEntry {
 public:
  JsonEntry(JsonReader& r, std::string_view name) : r_(r) { r_.entries_.emplace_back(name); }
  ~JsonEntry() { r_.entries_.pop_back(); }
  JsonEntry(const JsonEntry&) = delete;
  JsonEntry& operator=(const JsonEntry&) = delete;

 private:
  JsonReader& r_;
};

// Walks an object node with the key rule of MatchField: calls fn(index, value)
// for each member whose key names one of the fields (in file order; a key
// that appears twice is met twice). Returns false when the node is not an
// object (null, or a mismatch now noted on the reader).
template <size_t N, typename Fn>
bool ForEachField(JsonReader& r, const JsonNode& v, std::string_view where,
                  const std::array<std::string_view, N>& names, Fn fn) {
  if (!r.Object(v, where)) return false;
  for (const auto& m : v.GetObject()) {
    int i = MatchField(std::string_view(m.name.GetString(), m.name.GetStringLength()), names);
    if (i >= 0) fn(i, m.value);
  }
  return true;
}

// A short name of the node's kind, as used in error texts ("string", "number 2.5", ...).
std::string JsonKindText(const JsonNode& v);

}  // namespace smelter::util
