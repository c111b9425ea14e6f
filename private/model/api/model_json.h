// Binders that fill the model records from parsed JSON nodes.
//
// Every binder takes a node and the record to fill:
// - an object node fills the record key by key: a key fills the field whose
//   JSON name equals it exactly, else the first field (in declaration order)
//   whose JSON name equals it ignoring ASCII letter case; other keys are
//   ignored; when a key appears twice, the later one wins;
// - a JSON null leaves the record untouched;
// - any other kind leaves the record untouched and is noted on the reader.
// Reading merges: fields named in the node are replaced, others stay. A map
// entry named in the node is replaced whole by a fresh record decoded from it
// (other entries stay; a replaced record is retired, not destroyed, when the
// owning API is known, so links into it stay valid); an entry that is null or
// not an object leaves that entry as it was. Lists are replaced whole; null
// empties them.
//
// The reader keeps the first kind mismatch as error(): the definition file
// ignores it, the companion files raise it.
#pragma once

#include "private/model/api/api.h"
#include "private/util/json.h"

namespace smelter::api {

void ReadAPI(util::JsonReader& r, const util::JsonNode& v, API& out);
void ReadMetadata(util::JsonReader& r, const util::JsonNode& v, Metadata& out);
void ReadOperation(util::JsonReader& r, const util::JsonNode& v, Operation& out);
void ReadHTTPInfo(util::JsonReader& r, const util::JsonNode& v, HTTPInfo& out);
void ReadShapeRef(util::JsonReader& r, const util::JsonNode& v, ShapeRef& out);
void ReadShape(util::JsonReader& r, const util::JsonNode& v, Shape& out);
void ReadXMLInfo(util::JsonReader& r, const util::JsonNode& v, XMLInfo& out);
// A null node resets an optional paginator to none; an object fills it
// (creating it when absent).
void ReadPaginator(util::JsonReader& r, const util::JsonNode& v, Paginator& out);
void ReadPaginator(util::JsonReader& r, const util::JsonNode& v, std::optional<Paginator>& out);
// "Operation" (an object or null) is decoded into a throwaway record and
// never sets the link; the key spelt exactly "operation" fills OperationName.
void ReadWaiter(util::JsonReader& r, const util::JsonNode& v, Waiter& out);
void ReadWaitAcceptor(util::JsonReader& r, const util::JsonNode& v, WaitAcceptor& out);

// Walks a map-valued node with the merge rule above: calls store(key, node)
// for every entry that is an object; null empties the map through clear().
template <typename Store, typename Clear>
void ReadEntries(util::JsonReader& r, const util::JsonNode& v, std::string_view where, Store store, Clear clear) {
  if (v.IsNull()) {
    clear();
    return;
  }
  if (!r.Object(v, where)) return;
  if (r.Noting()) r.DuplicateKeys(v);
  const util::JsonNode* outerKey = r.MemberKey();
  const util::JsonNode* outerValue = outerKey ? &r.MemberValue() : nullptr;
  for (const auto& m : v.GetObject()) {
    const std::string_view view(m.name.GetString(), m.name.GetStringLength());
    std::string name(view);
    util::JsonEntry entry(r, view);
    r.SetMember(&m.name, &m.value);
    if (!m.value.IsObject()) {
      if (!m.value.IsNull()) r.Mismatch(m.value, where, "object");
      continue;
    }
    store(std::move(name), m.value);
  }
  r.SetMember(outerKey, outerValue);
}

}  // namespace smelter::api
