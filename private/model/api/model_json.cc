// Field tables of the model records and the binders that walk them.
#include "private/model/api/model_json.h"

#include <array>

namespace smelter::api {
namespace {

using util::JsonNode;
using util::JsonReader;

// Builds the new list aside and moves it into out at the end, so a node of the wrong kind leaves
// the old list as it was. Each element starts as a default record. As the binders leave a record
// untouched on null, a null element still takes its place: [{"Name":"a"}, null] gives two records,
// the second with defaults only.
template <typename T, typename Fn>
void ReadList(JsonReader& r, const JsonNode& v, std::vector<T>& out, std::string_view where, Fn read) {
  if (v.IsNull()) {
    out.clear();
    return;
  }
  // Has to come after the null test, since null is a valid way to empty a list while other kinds
  // must not touch out.
  if (!r.List(v, where)) return;
  std::vector<T> list;
  list.reserve(v.Size());
  for (const auto& e : v.GetArray()) {
    T item;
    read(r, e, item);
    list.push_back(std::move(item));
  }
  // The old elements go as a whole and nothing is merged by position: reading a list of one over a
  // list of three leaves one.
  out = std::move(list);
}

// A table of the API: every entry named in the node is replaced whole by a
// fresh record decoded from it; null empties the table.
template <typename T>
void ReadTable(JsonReader& r, const JsonNode& v, std::string_view where, API& api,
               void (*read)(JsonReader&, const JsonNode&, T&), T* (API::*add)(const std::string&, std::unique_ptr<T>),
               void (API::*retire)(const std::string&), std::vector<std::string> (API::*keys)() const) {
  ReadEntries(
      r, v, where,
      [&](std::string key, const JsonNode& e) {
        // A new record, not the one already under the key, so a field that this entry omits gets
        // its default and does not inherit the earlier value.
        auto rec = std::make_unique<T>();
        // Taken while the reader stands on this entry; read then goes on into nested nodes with
        // the same reader. The record is added to the API only once it is fully decoded.
        rec->NameAt = r.EntryPos();
        read(r, e, *rec);
        (api.*add)(key, std::move(rec));
      },
      [&] {
        // The names come back as a vector by value, so the loop runs over its own copy while
        // retire works on the table.
        for (const auto& key : (api.*keys)()) (api.*retire)(key);
      });
}

// Applies the merge rule to the members of one shape: named members are replaced, others stay.
// Called through ReadTable, the shape is fresh, so an occupied slot can then only come from a
// repetition inside the same shape node.
void ReadMembers(JsonReader& r, const JsonNode& f, Shape& out) {
  ReadEntries(
      r, f, "Shape.members",
      [&](std::string key, const JsonNode& e) {
        auto ref = std::make_unique<ShapeRef>();
        ref->NameAt = r.EntryPos();
        ReadShapeRef(r, e, *ref);
        // Indexing creates an empty slot for a new name, so testing the slot tells a new member
        // from a replaced one. The key may be moved from because nothing below uses it.
        auto& slot = out.MemberRefs[std::move(key)];
        // The old reference must be handed over before the assignment below, which would otherwise
        // drop it while links into it may remain. Without an owning API there is nowhere to keep
        // it and the assignment lets it go.
        if (slot && out.API) out.API->RetireRef(std::move(slot));
        slot = std::move(ref);
      },
      [&] {
        // A null node retires every member first; the clear that follows then removes the emptied
        // slots along with their names.
        if (out.API) {
          for (auto& [name, ref] : out.MemberRefs) out.API->RetireRef(std::move(ref));
        }
        out.MemberRefs.clear();
      });
}

// Fills the values and, beside them, the position of each in the source text. The two lists have
// to be replaced and emptied together, or positions would belong to values from an earlier read.
void ReadEnum(JsonReader& r, const JsonNode& f, Shape& out) {
  r.StringList(f, out.Enum, "Shape.Enum");
  // A node that is neither an array nor null changes no positions. An array gives one position per
  // element, in order, so ["A","B"] gives two.
  if (f.IsArray()) {
    out.EnumAt.clear();
    out.EnumAt.reserve(f.Size());
    for (const auto& e : f.GetArray()) out.EnumAt.push_back(r.Pos(e));
  } else if (f.IsNull()) {
    out.EnumAt.clear();
  }
}

using R = JsonReader;
using N = JsonNode;

// Each row pairs a JSON key with a function that stores its node; the text handed on names the
// field when a kind mismatch is noted. Row order matters where two names differ only in case, as
// the first one wins when no spelling is exact. The row count in the type changes together with
// the rows.
constexpr util::JsonFields<API, 10> kAPIFields{{{
    {"Metadata", [](R& r, const N& f, API& o) { ReadMetadata(r, f, o.Metadata); }},
    {"Operations",
     [](R& r, const N& f, API& o) {
       // Null here retires all operations, whereas null for Metadata above changes nothing.
       ReadTable(r, f, "API.Operations", o, ReadOperation, &API::RegisterOperation, &API::RetireOperation,
                 &API::OperationNames);
     }},
    {"Shapes",
     [](R& r, const N& f, API& o) {
       // A reference inside a shape is stored as the name it gives, so a shape may refer to one
       // that comes later in the file.
       ReadTable(r, f, "API.Shapes", o, ReadShape, &API::RegisterShape, &API::RetireShape, &API::ShapeNames);
     }},
    {"Waiters", [](R& r, const N& f, API& o) { ReadList(r, f, o.Waiters, "API.Waiters", ReadWaiter); }},
    {"Documentation", [](R& r, const N& f, API& o) { r.String(f, o.Documentation, "API.Documentation"); }},
    {"NoRemoveUnusedShapes",
     [](R& r, const N& f, API& o) { r.Bool(f, o.NoRemoveUnusedShapes, "API.NoRemoveUnusedShapes"); }},
    {"NoRenameToplevelShapes",
     [](R& r, const N& f, API& o) { r.Bool(f, o.NoRenameToplevelShapes, "API.NoRenameToplevelShapes"); }},
    {"NoInitMethods", [](R& r, const N& f, API& o) { r.Bool(f, o.NoInitMethods, "API.NoInitMethods"); }},
    {"NoStringerMethods", [](R& r, const N& f, API& o) { r.Bool(f, o.NoStringerMethods, "API.NoStringerMethods"); }},
    {"NoConstServiceNames",
     [](R& r, const N& f, API& o) { r.Bool(f, o.NoConstServiceNames, "API.NoConstServiceNames"); }},
}}};

// These fields are filled in place: a later node that names only Protocol keeps the other values
// already read.
constexpr util::JsonFields<Metadata, 9> kMetadataFields{{{
    {"APIVersion", [](R& r, const N& f, Metadata& o) { r.String(f, o.APIVersion, "Metadata.APIVersion"); }},
    {"EndpointPrefix", [](R& r, const N& f, Metadata& o) { r.String(f, o.EndpointPrefix, "Metadata.EndpointPrefix"); }},
    {"SigningName", [](R& r, const N& f, Metadata& o) { r.String(f, o.SigningName, "Metadata.SigningName"); }},
    {"ServiceAbbreviation",
     [](R& r, const N& f, Metadata& o) { r.String(f, o.ServiceAbbreviation, "Metadata.ServiceAbbreviation"); }},
    {"ServiceFullName",
     [](R& r, const N& f, Metadata& o) { r.String(f, o.ServiceFullName, "Metadata.ServiceFullName"); }},
    {"SignatureVersion",
     [](R& r, const N& f, Metadata& o) { r.String(f, o.SignatureVersion, "Metadata.SignatureVersion"); }},
    {"JSONVersion", [](R& r, const N& f, Metadata& o) { r.String(f, o.JSONVersion, "Metadata.JSONVersion"); }},
    {"TargetPrefix", [](R& r, const N& f, Metadata& o) { r.String(f, o.TargetPrefix, "Metadata.TargetPrefix"); }},
    {"Protocol", [](R& r, const N& f, Metadata& o) { r.String(f, o.Protocol, "Metadata.Protocol"); }},
}}};

// The input and output references are part of the operation and are filled in place. Paginator
// picks the overload for an optional, so null removes it.
constexpr util::JsonFields<Operation, 7> kOperationFields{{{
    {"ExportedName", [](R& r, const N& f, Operation& o) { r.String(f, o.ExportedName, "Operation.ExportedName"); }},
    {"Name", [](R& r, const N& f, Operation& o) { r.String(f, o.Name, "Operation.Name"); }},
    {"Documentation", [](R& r, const N& f, Operation& o) { r.String(f, o.Documentation, "Operation.Documentation"); }},
    {"HTTP", [](R& r, const N& f, Operation& o) { ReadHTTPInfo(r, f, o.HTTP); }},
    {"input", [](R& r, const N& f, Operation& o) { ReadShapeRef(r, f, o.InputRef); }},
    {"output", [](R& r, const N& f, Operation& o) { ReadShapeRef(r, f, o.OutputRef); }},
    {"Paginator", [](R& r, const N& f, Operation& o) { ReadPaginator(r, f, o.Paginator); }},
}}};

constexpr util::JsonFields<HTTPInfo, 3> kHTTPFields{{{
    {"Method", [](R& r, const N& f, HTTPInfo& o) { r.String(f, o.Method, "HTTPInfo.Method"); }},
    {"RequestURI", [](R& r, const N& f, HTTPInfo& o) { r.String(f, o.RequestURI, "HTTPInfo.RequestURI"); }},
    {"ResponseCode", [](R& r, const N& f, HTTPInfo& o) { r.Uint64(f, o.ResponseCode, "HTTPInfo.ResponseCode"); }},
}}};

// Keys in another letter case, such as "locationName", reach their row through the match that
// ignores case.
constexpr util::JsonFields<ShapeRef, 10> kShapeRefFields{{{
    {"Documentation", [](R& r, const N& f, ShapeRef& o) { r.String(f, o.Documentation, "ShapeRef.Documentation"); }},
    {"shape",
     [](R& r, const N& f, ShapeRef& o) {
       r.String(f, o.ShapeName, "ShapeRef.shape");
       // Only a string can supply the name, so only a string moves the position; otherwise ShapeAt
       // would point at a node that the name did not come from.
       if (f.IsString()) o.ShapeAt = r.Pos(f);
     }},
    {"Location", [](R& r, const N& f, ShapeRef& o) { r.String(f, o.Location, "ShapeRef.Location"); }},
    {"LocationName", [](R& r, const N& f, ShapeRef& o) { r.String(f, o.LocationName, "ShapeRef.LocationName"); }},
    {"QueryName", [](R& r, const N& f, ShapeRef& o) { r.String(f, o.QueryName, "ShapeRef.QueryName"); }},
    {"Flattened", [](R& r, const N& f, ShapeRef& o) { r.Bool(f, o.Flattened, "ShapeRef.Flattened"); }},
    {"Streaming", [](R& r, const N& f, ShapeRef& o) { r.Bool(f, o.Streaming, "ShapeRef.Streaming"); }},
    {"XMLAttribute", [](R& r, const N& f, ShapeRef& o) { r.Bool(f, o.XMLAttribute, "ShapeRef.XMLAttribute"); }},
    {"XMLNamespace", [](R& r, const N& f, ShapeRef& o) { ReadXMLInfo(r, f, o.XMLNamespace); }},
    {"Payload", [](R& r, const N& f, ShapeRef& o) { r.String(f, o.Payload, "ShapeRef.Payload"); }},
}}};

constexpr util::JsonFields<XMLInfo, 2> kXMLFields{{{
    {"Prefix", [](R& r, const N& f, XMLInfo& o) { r.String(f, o.Prefix, "XMLInfo.Prefix"); }},
    {"URI", [](R& r, const N& f, XMLInfo& o) { r.String(f, o.URI, "XMLInfo.URI"); }},
}}};

// Which of members, member, key and value get filled depends on the keys present, not on Type;
// nothing here checks that they agree. ReadMembers and ReadEnum already have the signature of a
// row and stand without a lambda.
constexpr util::JsonFields<Shape, 19> kShapeFields{{{
    {"ShapeName", [](R& r, const N& f, Shape& o) { r.String(f, o.ShapeName, "Shape.ShapeName"); }},
    {"Documentation", [](R& r, const N& f, Shape& o) { r.String(f, o.Documentation, "Shape.Documentation"); }},
    {"members", ReadMembers},
    {"member", [](R& r, const N& f, Shape& o) { ReadShapeRef(r, f, o.MemberRef); }},
    {"key", [](R& r, const N& f, Shape& o) { ReadShapeRef(r, f, o.KeyRef); }},
    {"value", [](R& r, const N& f, Shape& o) { ReadShapeRef(r, f, o.ValueRef); }},
    {"Required", [](R& r, const N& f, Shape& o) { r.StringList(f, o.Required, "Shape.Required"); }},
    {"Payload", [](R& r, const N& f, Shape& o) { r.String(f, o.Payload, "Shape.Payload"); }},
    {"Type",
     [](R& r, const N& f, Shape& o) {
       r.String(f, o.Type, "Shape.Type");
       // As with ShapeAt, the position follows the value and is left alone by a node that is not a
       // string.
       if (f.IsString()) o.TypeAt = r.Pos(f);
     }},
    {"Exception", [](R& r, const N& f, Shape& o) { r.Bool(f, o.Exception, "Shape.Exception"); }},
    {"Enum", ReadEnum},
    {"EnumConsts", [](R& r, const N& f, Shape& o) { r.StringList(f, o.EnumConsts, "Shape.EnumConsts"); }},
    {"Flattened", [](R& r, const N& f, Shape& o) { r.Bool(f, o.Flattened, "Shape.Flattened"); }},
    {"Streaming", [](R& r, const N& f, Shape& o) { r.Bool(f, o.Streaming, "Shape.Streaming"); }},
    {"Location", [](R& r, const N& f, Shape& o) { r.String(f, o.Location, "Shape.Location"); }},
    {"LocationName", [](R& r, const N& f, Shape& o) { r.String(f, o.LocationName, "Shape.LocationName"); }},
    {"XMLNamespace", [](R& r, const N& f, Shape& o) { ReadXMLInfo(r, f, o.XMLNamespace); }},
    {"Min", [](R& r, const N& f, Shape& o) { r.Int64(f, o.Min, "Shape.Min"); }},
    {"Max", [](R& r, const N& f, Shape& o) { r.Int64(f, o.Max, "Shape.Max"); }},
}}};

// The tokens are read with Any, so their JSON kind is not fixed here, unlike the two plain
// strings. Only letter case is ignored in matching: "Limit_Key" fits limit_key, "LimitKey" does
// not.
constexpr util::JsonFields<Paginator, 4> kPaginatorFields{{{
    {"input_token", [](R& r, const N& f, Paginator& o) { r.Any(f, o.InputTokens, "Paginator.input_token"); }},
    {"output_token", [](R& r, const N& f, Paginator& o) { r.Any(f, o.OutputTokens, "Paginator.output_token"); }},
    {"limit_key", [](R& r, const N& f, Paginator& o) { r.String(f, o.LimitKey, "Paginator.limit_key"); }},
    {"more_results", [](R& r, const N& f, Paginator& o) { r.String(f, o.MoreResults, "Paginator.more_results"); }},
}}};

// OperationName comes before the link, so any spelling but the exact
// "Operation" fills the name.
constexpr util::JsonFields<Waiter, 6> kWaiterFields{{{
    {"Name", [](R& r, const N& f, Waiter& o) { r.String(f, o.Name, "Waiter.Name"); }},
    {"Delay", [](R& r, const N& f, Waiter& o) { r.Int64(f, o.Delay, "Waiter.Delay"); }},
    {"MaxAttempts", [](R& r, const N& f, Waiter& o) { r.Int64(f, o.MaxAttempts, "Waiter.MaxAttempts"); }},
    {"operation", [](R& r, const N& f, Waiter& o) { r.String(f, o.OperationName, "Waiter.operation"); }},
    {"Operation",
     [](R& r, const N& f, Waiter&) {
       // The link is set when the waiter is attached, never from the file.
       Operation throwaway;
       // Decoding with the same reader still notes wrong kinds inside the node, though the record
       // is dropped when the function returns.
       ReadOperation(r, f, throwaway);
     }},
    {"Acceptors",
     [](R& r, const N& f, Waiter& o) { ReadList(r, f, o.Acceptors, "Waiter.Acceptors", ReadWaitAcceptor); }},
}}};

constexpr util::JsonFields<WaitAcceptor, 4> kAcceptorFields{{{
    {"Expected", [](R& r, const N& f, WaitAcceptor& o) { r.Any(f, o.Expected, "WaitAcceptor.Expected"); }},
    {"Matcher", [](R& r, const N& f, WaitAcceptor& o) { r.String(f, o.Matcher, "WaitAcceptor.Matcher"); }},
    {"State", [](R& r, const N& f, WaitAcceptor& o) { r.String(f, o.State, "WaitAcceptor.State"); }},
    {"Argument", [](R& r, const N& f, WaitAcceptor& o) { r.String(f, o.Argument, "WaitAcceptor.Argument"); }},
}}};

}  // namespace

// The entry point for a whole definition. It merges into out, so attaching a second text to the
// same API adds to what the first one gave.
void ReadAPI(JsonReader& r, const JsonNode& v, API& out) { util::ReadFields(r, v, "API", kAPIFields, out); }

void ReadMetadata(JsonReader& r, const JsonNode& v, Metadata& out) {
  util::ReadFields(r, v, "Metadata", kMetadataFields, out);
}

void ReadOperation(JsonReader& r, const JsonNode& v, Operation& out) {
  util::ReadFields(r, v, "Operation", kOperationFields, out);
}

void ReadHTTPInfo(JsonReader& r, const JsonNode& v, HTTPInfo& out) {
  util::ReadFields(r, v, "HTTPInfo", kHTTPFields, out);
}

// Serves both the references embedded in operations and shapes, which are merged in place, and the
// fresh ones made by ReadMembers. It does not set NameAt; ReadMembers does that for its own.
void ReadShapeRef(JsonReader& r, const JsonNode& v, ShapeRef& out) {
  util::ReadFields(r, v, "ShapeRef", kShapeRefFields, out);
}

void ReadShape(JsonReader& r, const JsonNode& v, Shape& out) { util::ReadFields(r, v, "Shape", kShapeFields, out); }

void ReadXMLInfo(JsonReader& r, const JsonNode& v, XMLInfo& out) { util::ReadFields(r, v, "XMLInfo", kXMLFields, out); }

// Fills an existing paginator; null leaves it untouched here, and the optional overload below
// handles null before calling this one.
void ReadPaginator(JsonReader& r, const JsonNode& v, Paginator& out) {
  util::ReadFields(r, v, "Paginator", kPaginatorFields, out);
}

void ReadPaginator(JsonReader& r, const JsonNode& v, std::optional<Paginator>& out) {
  if (v.IsNull()) {
    out.reset();
    return;
  }
  // Checked before the record is created, so a node such as 5 does not turn an operation without a
  // paginator into one with an empty paginator. An empty object does create one.
  if (!r.Object(v, "Operation.Paginator")) return;
  // An existing paginator is kept and merged into: a node with only limit_key leaves its tokens as
  // they were.
  if (!out) out.emplace();
  ReadPaginator(r, v, *out);
}

// ReadList calls this with a default record for each element, so waiters from an earlier read are
// never merged with new ones, even under the same Name.
void ReadWaiter(JsonReader& r, const JsonNode& v, Waiter& out) { util::ReadFields(r, v, "Waiter", kWaiterFields, out); }

void ReadWaitAcceptor(JsonReader& r, const JsonNode& v, WaitAcceptor& out) {
  util::ReadFields(r, v, "WaitAcceptor", kAcceptorFields, out);
}

}  // namespace smelter::api
