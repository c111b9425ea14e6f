// Field tables of the model records and the binders that walk them.
#include "private/model/api/model_json.h"

#include <array>

namespace smelter::api {
namespace {

using util::JsonNode;
using util::JsonReader;

template <typename T, typename Fn>
void ReadList(JsonReader& r, const JsonNode& v, std::vector<T>& out, std::string_view where, Fn read) {
  if (v.IsNull()) {
    out.clear();
    return;
  }
  if (!r.List(v, where)) return;
  std::vector<T> list;
  list.reserve(v.Size());
  for (const auto& e : v.GetArray()) {
    T item;
    read(r, e, item);
    list.push_back(std::move(item));
  }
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
        auto rec = std::make_unique<T>();
        rec->NameAt = r.EntryPos();
        read(r, e, *rec);
        (api.*add)(key, std::move(rec));
      },
      [&] {
        for (const auto& key : (api.*keys)()) (api.*retire)(key);
      });
}

constexpr std::array<std::string_view, 10> kAPIFields = {"Metadata",
                                                         "Operations",
                                                         "Shapes",
                                                         "Waiters",
                                                         "Documentation",
                                                         "NoRemoveUnusedShapes",
                                                         "NoRenameToplevelShapes",
                                                         "NoInitMethods",
                                                         "NoStringerMethods",
                                                         "NoConstServiceNames"};

constexpr std::array<std::string_view, 9> kMetadataFields = {
    "APIVersion",  "EndpointPrefix", "SigningName", "ServiceAbbreviation", "ServiceFullName", "SignatureVersion",
    "JSONVersion", "TargetPrefix",   "Protocol"};

constexpr std::array<std::string_view, 9> kMetadataWhere = {
    "Metadata.APIVersion",          "Metadata.EndpointPrefix",  "Metadata.SigningName",
    "Metadata.ServiceAbbreviation", "Metadata.ServiceFullName", "Metadata.SignatureVersion",
    "Metadata.JSONVersion",         "Metadata.TargetPrefix",    "Metadata.Protocol"};

constexpr std::array<std::string_view, 7> kOperationFields = {"ExportedName", "Name",   "Documentation", "HTTP",
                                                              "input",        "output", "Paginator"};

constexpr std::array<std::string_view, 3> kHTTPFields = {"Method", "RequestURI", "ResponseCode"};

constexpr std::array<std::string_view, 10> kShapeRefFields = {"Documentation", "shape",     "Location",  "LocationName",
                                                              "QueryName",     "Flattened", "Streaming", "XMLAttribute",
                                                              "XMLNamespace",  "Payload"};

constexpr std::array<std::string_view, 2> kXMLFields = {"Prefix", "URI"};

constexpr std::array<std::string_view, 19> kShapeFields = {
    "ShapeName", "Documentation", "members",      "member", "key",        "value",     "Required",
    "Payload",   "Type",          "Exception",    "Enum",   "EnumConsts", "Flattened", "Streaming",
    "Location",  "LocationName",  "XMLNamespace", "Min",    "Max"};

constexpr std::array<std::string_view, 4> kPaginatorFields = {"input_token", "output_token", "limit_key",
                                                              "more_results"};

// OperationName comes before the link, so any spelling but the exact
// "Operation" fills the name.
constexpr std::array<std::string_view, 6> kWaiterFields = {"Name",      "Delay",     "MaxAttempts",
                                                           "operation", "Operation", "Acceptors"};

constexpr std::array<std::string_view, 4> kAcceptorFields = {"Expected", "Matcher", "State", "Argument"};

}  // namespace

void ReadAPI(JsonReader& r, const JsonNode& v, API& out) {
  util::ForEachField(r, v, "API", kAPIFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: ReadMetadata(r, f, out.Metadata); break;
      case 1:
        ReadTable(r, f, "API.Operations", out, ReadOperation, &API::RegisterOperation, &API::RetireOperation,
                  &API::OperationNames);
        break;
      case 2:
        ReadTable(r, f, "API.Shapes", out, ReadShape, &API::RegisterShape, &API::RetireShape, &API::ShapeNames);
        break;
      case 3: ReadList(r, f, out.Waiters, "API.Waiters", ReadWaiter); break;
      case 4: r.String(f, out.Documentation, "API.Documentation"); break;
      case 5: r.Bool(f, out.NoRemoveUnusedShapes, "API.NoRemoveUnusedShapes"); break;
      case 6: r.Bool(f, out.NoRenameToplevelShapes, "API.NoRenameToplevelShapes"); break;
      case 7: r.Bool(f, out.NoInitMethods, "API.NoInitMethods"); break;
      case 8: r.Bool(f, out.NoStringerMethods, "API.NoStringerMethods"); break;
      case 9: r.Bool(f, out.NoConstServiceNames, "API.NoConstServiceNames"); break;
    }
  });
}

void ReadMetadata(JsonReader& r, const JsonNode& v, Metadata& out) {
  std::string* fields[] = {&out.APIVersion,          &out.EndpointPrefix,  &out.SigningName,
                           &out.ServiceAbbreviation, &out.ServiceFullName, &out.SignatureVersion,
                           &out.JSONVersion,         &out.TargetPrefix,    &out.Protocol};
  util::ForEachField(r, v, "Metadata", kMetadataFields,
                     [&](int i, const JsonNode& f) { r.String(f, *fields[i], kMetadataWhere[i]); });
}

void ReadOperation(JsonReader& r, const JsonNode& v, Operation& out) {
  util::ForEachField(r, v, "Operation", kOperationFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.String(f, out.ExportedName, "Operation.ExportedName"); break;
      case 1: r.String(f, out.Name, "Operation.Name"); break;
      case 2: r.String(f, out.Documentation, "Operation.Documentation"); break;
      case 3: ReadHTTPInfo(r, f, out.HTTP); break;
      case 4: ReadShapeRef(r, f, out.InputRef); break;
      case 5: ReadShapeRef(r, f, out.OutputRef); break;
      case 6: ReadPaginator(r, f, out.Paginator); break;
    }
  });
}

void ReadHTTPInfo(JsonReader& r, const JsonNode& v, HTTPInfo& out) {
  util::ForEachField(r, v, "HTTPInfo", kHTTPFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.String(f, out.Method, "HTTPInfo.Method"); break;
      case 1: r.String(f, out.RequestURI, "HTTPInfo.RequestURI"); break;
      case 2: r.Uint64(f, out.ResponseCode, "HTTPInfo.ResponseCode"); break;
    }
  });
}

void ReadShapeRef(JsonReader& r, const JsonNode& v, ShapeRef& out) {
  util::ForEachField(r, v, "ShapeRef", kShapeRefFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.String(f, out.Documentation, "ShapeRef.Documentation"); break;
      case 1:
        r.String(f, out.ShapeName, "ShapeRef.shape");
        if (f.IsString()) out.ShapeAt = r.Pos(f);
        break;
      case 2: r.String(f, out.Location, "ShapeRef.Location"); break;
      case 3: r.String(f, out.LocationName, "ShapeRef.LocationName"); break;
      case 4: r.String(f, out.QueryName, "ShapeRef.QueryName"); break;
      case 5: r.Bool(f, out.Flattened, "ShapeRef.Flattened"); break;
      case 6: r.Bool(f, out.Streaming, "ShapeRef.Streaming"); break;
      case 7: r.Bool(f, out.XMLAttribute, "ShapeRef.XMLAttribute"); break;
      case 8: ReadXMLInfo(r, f, out.XMLNamespace); break;
      case 9: r.String(f, out.Payload, "ShapeRef.Payload"); break;
    }
  });
}

void ReadShape(JsonReader& r, const JsonNode& v, Shape& out) {
  util::ForEachField(r, v, "Shape", kShapeFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.String(f, out.ShapeName, "Shape.ShapeName"); break;
      case 1: r.String(f, out.Documentation, "Shape.Documentation"); break;
      case 2:
        ReadEntries(
            r, f, "Shape.members",
            [&](std::string key, const JsonNode& e) {
              auto ref = std::make_unique<ShapeRef>();
              ref->NameAt = r.EntryPos();
              ReadShapeRef(r, e, *ref);
              auto& slot = out.MemberRefs[std::move(key)];
              if (slot && out.API) out.API->RetireRef(std::move(slot));
              slot = std::move(ref);
            },
            [&] {
              if (out.API) {
                for (auto& [name, ref] : out.MemberRefs) out.API->RetireRef(std::move(ref));
              }
              out.MemberRefs.clear();
            });
        break;
      case 3: ReadShapeRef(r, f, out.MemberRef); break;
      case 4: ReadShapeRef(r, f, out.KeyRef); break;
      case 5: ReadShapeRef(r, f, out.ValueRef); break;
      case 6: r.StringList(f, out.Required, "Shape.Required"); break;
      case 7: r.String(f, out.Payload, "Shape.Payload"); break;
      case 8:
        r.String(f, out.Type, "Shape.Type");
        if (f.IsString()) out.TypeAt = r.Pos(f);
        break;
      case 9: r.Bool(f, out.Exception, "Shape.Exception"); break;
      case 10:
        r.StringList(f, out.Enum, "Shape.Enum");
        if (f.IsArray()) {
          out.EnumAt.clear();
          out.EnumAt.reserve(f.Size());
          for (const auto& e : f.GetArray()) out.EnumAt.push_back(r.Pos(e));
        } else if (f.IsNull()) {
          out.EnumAt.clear();
        }
        break;
      case 11: r.StringList(f, out.EnumConsts, "Shape.EnumConsts"); break;
      case 12: r.Bool(f, out.Flattened, "Shape.Flattened"); break;
      case 13: r.Bool(f, out.Streaming, "Shape.Streaming"); break;
      case 14: r.String(f, out.Location, "Shape.Location"); break;
      case 15: r.String(f, out.LocationName, "Shape.LocationName"); break;
      case 16: ReadXMLInfo(r, f, out.XMLNamespace); break;
      case 17: r.Int64(f, out.Min, "Shape.Min"); break;
      case 18: r.Int64(f, out.Max, "Shape.Max"); break;
    }
  });
}

void ReadXMLInfo(JsonReader& r, const JsonNode& v, XMLInfo& out) {
  util::ForEachField(r, v, "XMLInfo", kXMLFields, [&](int i, const JsonNode& f) {
    if (i == 0) r.String(f, out.Prefix, "XMLInfo.Prefix");
    if (i == 1) r.String(f, out.URI, "XMLInfo.URI");
  });
}

void ReadPaginator(JsonReader& r, const JsonNode& v, Paginator& out) {
  util::ForEachField(r, v, "Paginator", kPaginatorFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.Any(f, out.InputTokens, "Paginator.input_token"); break;
      case 1: r.Any(f, out.OutputTokens, "Paginator.output_token"); break;
      case 2: r.String(f, out.LimitKey, "Paginator.limit_key"); break;
      case 3: r.String(f, out.MoreResults, "Paginator.more_results"); break;
    }
  });
}

void ReadPaginator(JsonReader& r, const JsonNode& v, std::optional<Paginator>& out) {
  if (v.IsNull()) {
    out.reset();
    return;
  }
  if (!r.Object(v, "Operation.Paginator")) return;
  if (!out) out.emplace();
  ReadPaginator(r, v, *out);
}

void ReadWaiter(JsonReader& r, const JsonNode& v, Waiter& out) {
  util::ForEachField(r, v, "Waiter", kWaiterFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.String(f, out.Name, "Waiter.Name"); break;
      case 1: r.Int64(f, out.Delay, "Waiter.Delay"); break;
      case 2: r.Int64(f, out.MaxAttempts, "Waiter.MaxAttempts"); break;
      case 3: r.String(f, out.OperationName, "Waiter.operation"); break;
      case 4: {
        // The link is set when the waiter is attached, never from the file.
        Operation throwaway;
        ReadOperation(r, f, throwaway);
        break;
      }
      case 5: ReadList(r, f, out.Acceptors, "Waiter.Acceptors", ReadWaitAcceptor); break;
    }
  });
}

void ReadWaitAcceptor(JsonReader& r, const JsonNode& v, WaitAcceptor& out) {
  util::ForEachField(r, v, "WaitAcceptor", kAcceptorFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: r.Any(f, out.Expected, "WaitAcceptor.Expected"); break;
      case 1: r.String(f, out.Matcher, "WaitAcceptor.Matcher"); break;
      case 2: r.String(f, out.State, "WaitAcceptor.State"); break;
      case 3: r.String(f, out.Argument, "WaitAcceptor.Argument"); break;
    }
  });
}

}  // namespace smelter::api
