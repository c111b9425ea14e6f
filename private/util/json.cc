/*
 * Turns parsed JSON nodes into any-value trees and record fields, and gathers what did not fit on
 * the way. MatchField picks the field for a key; the readers of strings, booleans, integers and
 * lists then fill their target or hand a non-null node of the wrong kind to Mismatch, which keeps
 * the first failure as the error and passes each one to the notes. Positions and wording come from
 * shared state, the current member (key_, value_) and the stack of entries, so both must describe
 * the node at hand when a reader runs. A mismatch does not stop reading, so a strict caller looks
 * at Failed() afterwards.
 */
#include "private/util/json.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "private/util/goquote.h"

namespace smelter::util {
namespace {

// Only A to Z are folded. Bytes of multi-byte UTF-8 characters must be identical, so equal length
// in bytes is required first.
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
  // Each pair is a node and the place its value goes. The places must not move while they wait
  // here: lists get their full size before the address of an element is taken, and map entries
  // stay put as others are added.
  std::vector<std::pair<const JsonNode*, JsonValue*>> todo = {{&node, &root}};
  std::vector<JsonValue*> slots;
  while (!todo.empty()) {
    // A copy of the pair, since the pushes below may reallocate the stack.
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
          // The flag is only raised here, never lowered, so one bad number anywhere in the tree is
          // enough and the caller must start it at false.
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
        // Pushed from last to first, so that element 0 is on top of the stack and is converted
        // next.
        for (rapidjson::SizeType i = n->Size(); i-- > 0;) todo.emplace_back(&(*n)[i], &v->list[i]);
        break;
      case rapidjson::kObjectType: {
        v->kind = JsonValue::Kind::kObject;
        slots.clear();
        for (const auto& m : n->GetObject()) {
          // Equal keys share one slot. For {"a":[1],"a":2} the list and its element are finished
          // before the second member is popped; that one resets the slot and leaves 2, with no
          // pending pointer into the old list.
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
    // The size test comes first: with a key that is not empty it also ensures that names[i][0]
    // exists. The bit test is only a filter, as '@' and '`' pass it too; the full comparisons
    // below decide.
    if (names[i].size() != key.size() || static_cast<char>(names[i][0] | 0x20) != first) continue;
    if (names[i] == key) return static_cast<int>(i);
    // No return yet, because an exact name may still follow: the key "min" against "Min", "min"
    // gives 1, not 0.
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
      // Signed first, then unsigned for integers above the signed range, then doubles, so integers
      // print all their digits while 1e6 reads "number 1e+06".
      if (v.IsInt64()) return "number " + std::to_string(v.GetInt64());
      if (v.IsUint64()) return "number " + std::to_string(v.GetUint64());
      return "number " + GoFormatFloat(v.GetDouble());
    case rapidjson::kStringType: return "string";
    case rapidjson::kArrayType: return "array";
    case rapidjson::kObjectType: return "object";
  }
  return "value";
}

namespace {

// "a list of strings", "an object", ... for the type of a field.
std::string TypeText(std::string_view type) {
  if (type == "[]string") return "a list of strings";
  if (type == "object") return "an object";
  if (type == "list") return "a list";
  if (type == "string") return "a string";
  if (type == "bool") return "true or false";
  if (type == "int64" || type == "uint64") return "a whole number";
  return std::string(type);
}

// "a string", "a list", "the number 2.5", ... for the kind of a node.
std::string KindText(const JsonNode& v) {
  switch (v.GetType()) {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kNumberType: return "the " + JsonKindText(v);
    case rapidjson::kStringType: return "a string";
    case rapidjson::kArrayType: return "a list";
    case rapidjson::kObjectType: return "an object";
  }
  return "a value";
}

std::string Quoted(const JsonNode& key) { return GoQuote(std::string_view(key.GetString(), key.GetStringLength())); }

// The number of single-byte insertions, deletions, substitutions and swaps
// of neighbours between a and b, ASCII case ignored, when it is at most
// `most`; more than `most` otherwise.
size_t EditDistance(std::string_view a, std::string_view b, size_t most) {
  // Each edit changes the length by at most one, so the difference in length is a lower bound and
  // the table can be skipped.
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > most) return most + 1;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // Three rows of the distance table: cur for the first i bytes of a, prev for i - 1, and prev2
  // for i - 2, which only the swap case needs.
  std::vector<size_t> prev2(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same = lower(a[i - 1]) == lower(b[j - 1]);
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
      // The last two bytes are the same pair in reverse order: "naem" against "name" costs one
      // edit here instead of two substitutions.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
      }
    }
    // Rotates the rows without copying. The finished row ends in prev, which is why the result is
    // read from there, and cur gets the oldest row to overwrite.
    prev2.swap(prev);
    prev.swap(cur);
  }
  return prev[b.size()];
}

// A field's name as the model files spell it: the leading capitals in lower
// case, but for the one that starts the next word ("JSONVersion" reads
// "jsonVersion", "Required" "required").
std::string ModelSpelling(std::string_view name) {
  std::string out(name);
  size_t caps = 0;
  while (caps < out.size() && out[caps] >= 'A' && out[caps] <= 'Z') ++caps;
  size_t lowerTo = caps;
  // "JSONVersion" has five leading capitals and then 'e', so the V starts a word and four are
  // lowered. A lone capital, or capitals up to the end as in "ID", are all lowered.
  if (caps > 1 && caps < out.size() && out[caps] >= 'a' && out[caps] <= 'z') lowerTo = caps - 1;
  for (size_t i = 0; i < lowerTo; ++i) out[i] = static_cast<char>(out[i] - 'A' + 'a');
  return out;
}

}  // namespace

void JsonReader::Note(SourcePos pos, std::string rule, std::string message) {
  if (notes_ != nullptr) notes_->push_back({pos, std::move(rule), std::move(message)});
}

SourcePos JsonReader::ValuePos(const JsonNode& v) const {
  if (doc_ == nullptr) return {};
  // Only strings carry their own position. The steps below find other values by way of the key
  // they belong to.
  if (v.IsString()) return doc_->Pos(v);
  if (key_ == nullptr) return EntryPos();
  const std::string_view text = doc_->Source()->Text();
  const SourcePos key = doc_->Pos(*key_);
  const size_t at = ValueAfterKey(text, key.offset);
  if (value_ == &v) return {key.source, at};
  // List elements are contiguous, so an address inside the range proves that v is a direct
  // element, and the pointer difference is its index.
  if (value_ != nullptr && value_->IsArray() && value_->Size() > 0 && &v >= value_->Begin() && &v < value_->End()) {
    return {key.source, ListElement(text, at, static_cast<size_t>(&v - value_->Begin()))};
  }
  // A node nested deeper than that gets the position of the key.
  return key;
}

SourcePos JsonReader::EntryPos() const {
  if (doc_ == nullptr || entries_.empty()) return {};
  // Looked up by the address of the name's bytes, not by its content.
  return doc_->Pos(entries_.back().data());
}

void JsonReader::UnknownKey(const JsonNode& key, std::span<const std::string_view> names) {
  const std::string_view k(key.GetString(), key.GetStringLength());
  // One more than the largest distance accepted, so 3 means that nothing was close. The strict
  // comparison below keeps the first of equally close names. "requried" is one swap from
  // "Required" and is answered with "required".
  size_t best = 3;
  std::string_view suggestion;
  for (std::string_view n : names) {
    const size_t d = EditDistance(k, n, 2);
    if (d < best) {
      best = d;
      suggestion = n;
    }
  }
  if (best > 2) return;
  Note(Pos(key), "unknown-key",
       GoQuote(k) + ": did you mean " + GoQuote(ModelSpelling(suggestion)) + "? the key is not read");
}

void JsonReader::DuplicateKey(const JsonNode& key, const JsonNode& earlier) {
  size_t line = 0, column = 0;
  const SourcePos first = Pos(earlier);
  if (first) first.source->LineColumn(first.offset, &line, &column);
  Note(Pos(key), "duplicate-key",
       Quoted(key) + " is given again (first at " + std::to_string(line) + ":" + std::to_string(column) + ")");
}

void JsonReader::DuplicateKeys(const JsonNode& object) {
  if (!object.IsObject() || object.MemberCount() < 2) return;
  // The map's keys are views of the member names, so nothing is copied and the object must stay
  // unchanged during the walk.
  std::map<std::string_view, const JsonNode*> seen;
  for (const auto& m : object.GetObject()) {
    auto [it, fresh] = seen.try_emplace(std::string_view(m.name.GetString(), m.name.GetStringLength()), &m.name);
    if (!fresh) {
      DuplicateKey(m.name, *it->second);
      it->second = &m.name;
    }
  }
}

void JsonReader::Mismatch(const JsonNode& v, std::string_view where, std::string_view type) {
  if (notes_ != nullptr) {
    std::string what = "a value";
    if (key_ != nullptr && value_ == &v) {
      what = Quoted(*key_);
    } else if (key_ != nullptr && value_ != nullptr && value_->IsArray()) {
      what = "an element of " + Quoted(*key_);
    } else if (!entries_.empty()) {
      what = "entry " + GoQuote(entries_.back());
    }
    std::string want = TypeText(type);
    if (type == "[]string" && value_ != &v) want = "a string";
    Note(ValuePos(v), "wrong-kind", what + " is " + KindText(v) + ", where " + want + " belongs; it is skipped");
  }
  // Later mismatches leave the first error, its position and its entry path alone.
  if (!error_.empty()) return;
  errorPos_ = ValuePos(v);
  // The path is copied now because the entries are popped as their guards go out of scope. Entries
  // "a" and "b" give "a.b".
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
  // A negative integer, a fraction or an exponent form is not held as an unsigned integer and ends
  // as a mismatch.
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
  // Filled aside and moved in at the end, replacing what the target held rather than adding to it.
  std::vector<std::string> list;
  list.reserve(v.Size());
  for (const auto& e : v.GetArray()) {
    // Starts empty for each element, so a null or an element of the wrong kind keeps its place as
    // an empty string: ["a", null, "b"] gives three strings.
    std::string s;
    String(e, s, where);
    list.push_back(std::move(s));
  }
  out = std::move(list);
}

void JsonReader::Any(const JsonNode& v, JsonValue& out, std::string_view where) {
  bool outOfRange = false;
  // The target is replaced even when a number is out of range; the rest of the tree is kept around
  // the null.
  out = ToJsonValue(v, &outOfRange);
  if (outOfRange && error_.empty())
    error_ = "json: cannot unmarshal number out of range into field " + std::string(where);
}

bool JsonReader::Object(const JsonNode& v, std::string_view where) {
  if (v.IsObject()) return true;
  if (!v.IsNull()) Mismatch(v, where, "object");
  // Null and a mismatch both give false; only the mismatch leaves a trace in the error or the
  // notes.
  return false;
}

bool JsonReader::List(const JsonNode& v, std::string_view where) {
  if (v.IsArray()) return true;
  if (!v.IsNull()) Mismatch(v, where, "list");
  return false;
}

}  // namespace smelter::util
