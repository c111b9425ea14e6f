// The waiter file: reading "waiters-2.json", linking each waiter to the
// operation it polls, and rendering "waiters.go".
#include <array>

#include "private/model/api/api.h"
#include "private/model/api/companion_file.h"
#include "private/model/api/model_json.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/json.h"
#include "private/util/template.h"

namespace smelter::api {

// The waiter file of one service, while it is read.
struct waiterDefinitions {
  API* api;
  std::map<std::string, Waiter> Waiters;  // JSON "waiters"

  void setup();
};

namespace {

constexpr std::array<std::string_view, 1> kWaiterDefinitionFields = {"waiters"};

void ReadWaiterDefinitions(util::JsonReader& r, const util::JsonNode& v, waiterDefinitions& out) {
  if (!r.Object(v, "waiterDefinitions")) return;
  for (const auto& m : v.GetObject()) {
    std::string_view key(m.name.GetString(), m.name.GetStringLength());
    if (util::MatchField(key, kWaiterDefinitionFields) != 0) continue;
    ReadEntries(
        r, m.value, "waiterDefinitions.waiters",
        [&](std::string name, const util::JsonNode& e) {
          Waiter w;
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
    case Kind::Null: return "<nil>";
    case Kind::Bool: return v.boolean ? "true" : "false";
    case Kind::Number: return util::GoFormatFloat(v.number);
    case Kind::String: return v.string;
    case Kind::List: {
      std::string out = "[";
      for (size_t i = 0; i < v.list.size(); ++i) {
        if (i) out += ' ';
        out += GenericForm(v.list[i]);
      }
      return out + "]";
    }
    case Kind::Object: {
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

void API::AttachWaiters(const std::string& filename) {
  waiterDefinitions d{this, {}};
  ReadCompanionFile(filename, [&](util::JsonReader& r, const util::JsonNode& v) { ReadWaiterDefinitions(r, v, d); });
  LinkCompanionFile(filename, [&] { d.setup(); });
}

void waiterDefinitions::setup() {
  api->Waiters.clear();
  // The map keeps its keys in byte order, so the list and the first failure
  // reported do not depend on the file's order.
  for (const auto& [key, entry] : Waiters) {
    Waiter w = entry;
    w.Name = API::ExportableName(key);
    w.OperationName = API::ExportableName(w.OperationName);
    auto op = api->Operations.find(w.OperationName);
    if (op == api->Operations.end()) {
      throw util::Failure("unknown operation " + w.OperationName + " for waiter " + w.Name);
    }
    w.Operation = op->second.get();
    api->Waiters.push_back(std::move(w));
  }
}

std::string API::WaitersGoCode() {
  // The import block comes first but is known only once every input type
  // has been rendered: one that another package declares imports it.
  imports = {std::string(SDKRootPath) + "/private/waiter"};
  std::string code;
  // Keys that differ only in their first letter's case make one name twice.
  std::set<std::string_view> names;
  for (const Waiter& w : Waiters) {
    if (!names.insert(w.Name).second) throw util::Failure("waiter name " + util::GoQuote(w.Name) + " is used twice");
    code += w.GoCode();
  }
  std::string out = importsGoCode();
  out += util::TrimSpace(code);
  out += '\n';
  return out;
}

std::string Waiter::GoCode() const {
  util::TraceFrame frame("waiter " + Name);
  // The name becomes part of two identifiers: waiter<Name> and WaitUntil<Name>
  // (an empty one would make the variable hide the waiter package).
  if (Name.empty() || !util::IsGoIdentifier("waiter" + Name)) {
    throw util::Failure("waiter name " + util::GoQuote(Name) + " does not make a Go identifier");
  }
  if (Operation == nullptr || Operation->API == nullptr) {
    throw util::Failure("waiter " + Name + " is not linked to an operation");
  }
  std::string acceptors;
  for (size_t i = 0; i < Acceptors.size(); ++i) {
    const WaitAcceptor& a = Acceptors[i];
    using Kind = util::JsonValue::Kind;
    if (const Kind k = a.Expected.kind; k == Kind::Null || k == Kind::List || k == Kind::Object) {
      throw util::Failure("waiters-2.json: waiter " + Name + ", acceptor " + std::to_string(i + 1) +
                          ": the expected value is " +
                          (k == Kind::Null ? "null" : k == Kind::List ? "a list" : "an object") +
                          ", which cannot be written as Go code");
    }
    util::Printer p;
    p.Emit(R"go(
				waiter.WaitAcceptor{
					State:    $STATE$,
					Matcher:  $MATCHER$,
					Argument: $ARGUMENT$,
					Expected: $EXPECTED$,
				},
)go",
           {{"STATE", util::GoQuote(a.State)},
            {"MATCHER", util::GoQuote(a.Matcher)},
            {"ARGUMENT", util::GoQuote(a.Argument)},
            {"EXPECTED", a.ExpectedString()}});
    acceptors += p.take();
  }

  util::Printer p;
  p.Append("\n\n");
  p.Emit(R"go(
var waiter$N$ *waiter.Config

func (c *$S$) WaitUntil$N$(input $IN$) error {
	if waiter$N$ == nil {
		waiter$N$ = &waiter.Config{
			Operation:   $OP$,
			Delay:       $DELAY$,
			MaxAttempts: $MAX$,
			Acceptors: []waiter.WaitAcceptor{
$ACCEPTORS$			},
		}
	}

	w := waiter.Waiter{
		Client: c,
		Input:  input,
		Config: waiter$N$,
	}
	return w.Wait()
}
)go",
         {{"N", Name},
          {"S", Operation->API->StructName()},
          {"IN", Operation->InputRef.GoType()},
          {"OP", util::GoQuote(OperationName)},
          {"DELAY", std::to_string(Delay)},
          {"MAX", std::to_string(MaxAttempts)},
          {"ACCEPTORS", acceptors}});
  return p.take();
}

std::string WaitAcceptor::ExpectedString() const {
  if (Expected.kind == util::JsonValue::Kind::String) return util::GoQuote(Expected.string);
  return GenericForm(Expected);
}

}  // namespace smelter::api
