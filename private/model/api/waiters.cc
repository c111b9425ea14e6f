// The waiter file: reading "waiters-2.json" and linking each waiter to the
// operation it polls.
#include <array>

#include "private/model/api/api.h"
#include "private/model/api/companion_file.h"
#include "private/model/api/model_json.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/json.h"

namespace smelter::api {

// The waiter file of one service, while it is read.
struct WaiterDefinitions {
  API* api;
  std::map<std::string, Waiter> Waiters;  // JSON "waiters"

  void Setup();
};

namespace {

constexpr std::array<std::string_view, 1> kWaiterDefinitionFields = {"waiters"};

void ReadWaiterDefinitions(util::JsonReader& r, const util::JsonNode& v, WaiterDefinitions& out) {
  if (!r.Object(v, "waiterDefinitions")) return;
  for (const auto& m : v.GetObject()) {
    std::string_view key(m.name.GetString(), m.name.GetStringLength());
    if (util::MatchField(key, kWaiterDefinitionFields) != 0) {
      if (r.Noting()) r.UnknownKey(m.name, kWaiterDefinitionFields);
      continue;
    }
    ReadEntries(
        r, m.value, "waiterDefinitions.waiters",
        [&](std::string name, const util::JsonNode& e) {
          Waiter w;
          w.NameAt = r.EntryPos();
          ReadWaiter(r, e, w);
          out.Waiters[std::move(name)] = std::move(w);
        },
        [&] { out.Waiters.clear(); });
  }
}

// The generic printed form of a value (what Go's %v writes for it).
std::string GenericForm(const util::JsonValue& v) {
  using Kind = util::JsonValue::Kind;
  switch (v.kind) {
    case Kind::kNull: return "<nil>";
    case Kind::kBool: return v.boolean ? "true" : "false";
    case Kind::kNumber: return util::GoFormatFloat(v.number);
    case Kind::kString: return v.string;
    case Kind::kList: {
      std::string out = "[";
      for (size_t i = 0; i < v.list.size(); ++i) {
        if (i) out += ' ';
        out += GenericForm(v.list[i]);
      }
      return out + "]";
    }
    case Kind::kObject: {
      std::string out = "map[";
      bool first = true;
      for (const auto& [key, value] : v.object) {
        if (!first) out += ' ';
        first = false;
        out += key + ":" + GenericForm(value);
      }
      return out + "]";
    }
  }
  return "";
}

}  // namespace

void API::AttachWaiters(const std::string& filename) { AttachWaitersText(filename, util::ReadFile(filename)); }

void API::AttachWaitersText(const std::string& filename, std::string text) {
  WaiterDefinitions d{this, {}};
  ReadCompanionFile(*this, filename, std::move(text),
                    [&](util::JsonReader& r, const util::JsonNode& v) { ReadWaiterDefinitions(r, v, d); });
  LinkCompanionFile(filename, [&] { d.Setup(); });
}

void WaiterDefinitions::Setup() {
  api->Waiters.clear();
  // The map keeps its keys in byte order, so the list and the first failure
  // reported do not depend on the file's order.
  for (const auto& [key, entry] : Waiters) {
    Waiter w = entry;
    w.Name = API::ExportableName(key);
    w.OperationName = API::ExportableName(w.OperationName);
    auto op = api->Operations.find(w.OperationName);
    if (op == api->Operations.end()) {
      throw util::Failure("unknown operation " + util::MessageText(w.OperationName) + " for waiter " +
                          util::MessageText(w.Name))
          .At(w.NameAt);
    }
    w.Operation = op->second.get();
    api->Waiters.push_back(std::move(w));
  }
}

std::string WaitAcceptor::ExpectedString() const {
  if (Expected.kind == util::JsonValue::Kind::kString) return util::GoQuote(Expected.string);
  return GenericForm(Expected);
}

}  // namespace smelter::api
