// The pagination file: which request and response members carry page tokens,
// attached to the operations it names; and the token lists as Go literals.
#include <array>
#include <map>
#include <string>

#include "private/model/api/api.h"
#include "private/model/api/companion_file.h"
#include "private/model/api/model_json.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"
#include "private/util/json.h"

namespace smelter::api {

// The pagination file of one service, while it is attached.
struct PaginationDefinitions {
  // Not owned; AttachPaginators sets it to the API it runs on, which outlives this local record.
  API* api;
  // Sorted by operation name, so Setup meets the entries, and the first bad one among them, in the
  // same order on each run.
  std::map<std::string, Paginator> Pagination;  // JSON "pagination"

  void Setup();
};

namespace {

using util::JsonValue;

std::string KindText(const JsonValue& v) {
  switch (v.kind) {
    case JsonValue::Kind::kNull: return "null";
    case JsonValue::Kind::kBool: return v.boolean ? "boolean true" : "boolean false";
    case JsonValue::Kind::kNumber: return "number " + util::GoFormatFloat(v.number);
    case JsonValue::Kind::kString: return "string " + util::GoQuote(v.string);
    case JsonValue::Kind::kList: return "list";
    case JsonValue::Kind::kObject: return "object";
  }
  return "value";
}

// A token given as one string or as a list of strings becomes a list of
// strings; other values are left as read (rendering refuses them).
void TokenList(JsonValue& tokens, const std::string& op, const char* key) {
  if (tokens.kind == JsonValue::Kind::kString) {
    JsonValue one;
    one.kind = JsonValue::Kind::kString;
    // The text has to be copied out before tokens is reset on the next line. The string Marker
    // ends up as a list holding just Marker.
    one.string = tokens.string;
    tokens = JsonValue{};
    tokens.kind = JsonValue::Kind::kList;
    tokens.list.push_back(std::move(one));
    return;
  }
  // A number, boolean or object passes through here and fails later in TokensLiteral. An empty
  // list passes both and renders as []string{}.
  if (tokens.kind != JsonValue::Kind::kList) return;
  for (const JsonValue& t : tokens.list) {
    if (t.kind != JsonValue::Kind::kString) {
      throw util::Failure("type mismatch: " + std::string(key) + " of paginator " + op + " holds " + KindText(t) +
                          ", not a string");
    }
  }
}

// Needs a list in which each element is a string: A and B give []string{"A", "B"}. key serves only
// the error text.
std::string TokensLiteral(const JsonValue& tokens, const char* key) {
  bool strings = tokens.kind == JsonValue::Kind::kList;
  for (const JsonValue& t : tokens.list) strings = strings && t.kind == JsonValue::Kind::kString;
  if (!strings) {
    throw util::Failure("type mismatch: " + std::string(key) + " holds " + KindText(tokens) +
                        ", not a list of strings");
  }
  std::string out = "[]string{";
  for (size_t i = 0; i < tokens.list.size(); ++i) {
    if (i > 0) out += ", ";
    out += util::GoQuote(tokens.list[i].string);
  }
  return out + "}";
}

constexpr std::array<std::string_view, 1> kPaginationFields = {"pagination"};

void ReadPaginationDefinitions(util::JsonReader& r, const util::JsonNode& v, PaginationDefinitions& out) {
  if (!r.Object(v, "paginationDefinitions")) return;
  for (const auto& m : v.GetObject()) {
    std::string_view key(m.name.GetString(), m.name.GetStringLength());
    if (util::MatchField(key, kPaginationFields) != 0) {
      if (r.Noting()) r.UnknownKey(m.name, kPaginationFields);
      continue;
    }
    ReadEntries(
        r, m.value, "paginationDefinitions.pagination",
        [&](const std::string& name, const util::JsonNode& entry) {
          Paginator p;
          p.NameAt = r.EntryPos();
          ReadPaginator(r, entry, p);
          out.Pagination[name] = std::move(p);
        },
        [&] { out.Pagination.clear(); });
  }
}

}  // namespace

void API::AttachPaginators(const std::string& filename) { AttachPaginatorsText(filename, util::ReadFile(filename)); }

void API::AttachPaginatorsText(const std::string& filename, std::string text) {
  PaginationDefinitions d{this, {}};
  ReadCompanionFile(*this, filename, std::move(text),
                    [&](util::JsonReader& r, const util::JsonNode& v) { ReadPaginationDefinitions(r, v, d); });
  LinkCompanionFile(filename, [&] { d.Setup(); });
}

void PaginationDefinitions::Setup() {
  for (const auto& [name, entry] : Pagination) {
    if (entry.InputTokens.IsNull() || entry.OutputTokens.IsNull()) continue;
    Paginator copy = entry;
    util::TraceAt at(entry.NameAt);
    TokenList(copy.InputTokens, name, "input_token");
    TokenList(copy.OutputTokens, name, "output_token");
    auto op = api->Operations.find(name);
    if (op == api->Operations.end()) {
      throw util::Failure("unknown operation for paginator " + util::MessageText(name));
    }
    op->second->Paginator = std::move(copy);
  }
}

std::string Paginator::InputTokensString() const { return TokensLiteral(InputTokens, "input_token"); }
std::string Paginator::OutputTokensString() const { return TokensLiteral(OutputTokens, "output_token"); }

}  // namespace smelter::api
