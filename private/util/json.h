// JSON reading for model files: the first JSON value of a text, any-value
// trees, and a reader that fills records field by field with the model
// files' key rule (exact name first, else the first field whose name equals
// the key ignoring letter case).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "private/util/json_source.h"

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

// A model file parsed for reading into records. Its strings and keys are
// not copied: one as written is a view of the source's text, one with
// escapes (or bytes that read as U+FFFD) is decoded into the document's own
// storage behind the offset of its literal, so every string value and key
// knows where it is. The document holds the source.
class JsonDocument {
 public:
  // Parses the first JSON value of the source's text (what follows is
  // ignored); false, with *error set, on a syntax error.
  bool Parse(std::shared_ptr<const SourceText> source, JsonSyntaxError* error);
  const JsonNode& Root() const { return doc_; }
  const std::shared_ptr<const SourceText>& Source() const { return source_; }
  // The position of a string value or key; nowhere for other nodes.
  SourcePos Pos(const JsonNode& v) const;
  // The same from the text of a string value or key (`GetString()`).
  SourcePos Pos(const char* data) const;

  // The reader's side: keeps a decoded string, returns its stable text.
  const char* Store(std::string_view s, size_t offset);

 private:
  static constexpr size_t kChunk = 64 * 1024;
  std::shared_ptr<const SourceText> source_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* free_ = nullptr;
  size_t left_ = 0;
  rapidjson::Document doc_;
};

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
// A remark of the reader for the model checks: what is wrong and where.
struct JsonNote {
  SourcePos pos;
  std::string rule;     // "wrong-kind", "unknown-key", "duplicate-key"
  std::string message;  // the text after the rule's severity
};

class JsonReader {
 public:
  // The document being read, whose strings know their positions; without
  // one, nothing has a position.
  void SetDocument(const JsonDocument* doc) { doc_ = doc; }
  // When set, every mismatch (not only the first), every unknown key that
  // is close to a known one and every key given twice in an object is noted
  // there, with its position.
  void SetNotes(std::vector<JsonNote>* notes) { notes_ = notes; }
  bool Noting() const { return notes_ != nullptr; }
  void Note(SourcePos pos, std::string rule, std::string message);

  // The position of a string value or key; nowhere for other nodes.
  SourcePos Pos(const JsonNode& v) const { return doc_ ? doc_->Pos(v) : SourcePos{}; }
  // The position of any node: strings directly, other values from the key
  // or list they are in.
  SourcePos ValuePos(const JsonNode& v) const;
  // The key of the innermost entry (JsonEntry) being read.
  SourcePos EntryPos() const;
  // The position of the value of the first mismatch (or of its entry).
  SourcePos ErrorPos() const { return errorPos_; }

  // The object member being read (set by ForEachField and the entry walks),
  // for positions and the texts of notes.
  const JsonNode* MemberKey() const { return key_; }
  const JsonNode& MemberValue() const { return *value_; }
  void SetMember(const JsonNode* key, const JsonNode* value) {
    key_ = key;
    value_ = value;
  }
  // Called for each key of an object that names no field: notes the
  // closest known name within two edits, if any.
  void UnknownKey(const JsonNode& key, std::span<const std::string_view> names);
  // Notes a key that fills what an earlier key of its object filled (both
  // are read, in order: a later table or record adds to the earlier).
  void DuplicateKey(const JsonNode& key, const JsonNode& earlier);
  // Notes every key of the object given more than once with the same name.
  void DuplicateKeys(const JsonNode& object);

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
  SourcePos errorPos_;
  std::vector<std::string_view> entries_;
  const JsonDocument* doc_ = nullptr;
  std::vector<JsonNote>* notes_ = nullptr;
  const JsonNode* key_ = nullptr;
  const JsonNode* value_ = nullptr;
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
  const JsonNode* outerKey = r.MemberKey();
  const JsonNode* outerValue = outerKey ? &r.MemberValue() : nullptr;
  std::array<const JsonNode*, N> seen{};
  for (const auto& m : v.GetObject()) {
    int i = MatchField(std::string_view(m.name.GetString(), m.name.GetStringLength()), names);
    r.SetMember(&m.name, &m.value);
    if (i >= 0) {
      if (r.Noting()) {
        if (seen[static_cast<size_t>(i)] != nullptr) r.DuplicateKey(m.name, *seen[static_cast<size_t>(i)]);
        seen[static_cast<size_t>(i)] = &m.name;
      }
      fn(i, m.value);
    } else if (r.Noting()) {
      r.UnknownKey(m.name, names);
    }
  }
  r.SetMember(outerKey, outerValue);
  return true;
}

// One field of a record read from JSON: its key and what reads the key's
// value into the record.
template <typename T>
struct JsonField {
  std::string_view name;
  void (*read)(JsonReader&, const JsonNode&, T&);
};

// A record's fields, one table: the keys (for the key rule) and their readers.
template <typename T, size_t N>
struct JsonFields {
  std::array<JsonField<T>, N> fields;
  std::array<std::string_view, N> names{};
  constexpr explicit JsonFields(const std::array<JsonField<T>, N>& f) : fields(f) {
    for (size_t i = 0; i < N; ++i) names[i] = f[i].name;
  }
};

// Reads the object's members into the record, each with the reader of the
// field its key names (see ForEachField). Returns false when the node is not
// an object.
template <typename T, size_t N>
bool ReadFields(JsonReader& r, const JsonNode& v, std::string_view where, const JsonFields<T, N>& table, T& out) {
  return ForEachField(r, v, where, table.names,
                      [&](int i, const JsonNode& f) { table.fields[static_cast<size_t>(i)].read(r, f, out); });
}

// A short name of the node's kind, as used in error texts ("string", "number 2.5", ...).
std::string JsonKindText(const JsonNode& v);

}  // namespace smelter::util
