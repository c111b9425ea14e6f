// The waiter file: one wait method per waiter, each polling its operation.
#include <set>
#include <string>
#include <string_view>

#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/json.h"
#include "private/util/template.h"

namespace smelter::gen {

std::string WaitersGoCode(const API& a) {
  // The import block comes first but is known only once every input type
  // has been rendered: one that another package declares imports it.
  FileContext f(a, NoOwnNames{}, {std::string(api::kSDKRootPath) + "/private/waiter"});
  std::string code;
  // Keys that differ only in their first letter's case make one name twice.
  std::set<std::string_view> names;
  for (const Waiter& w : a.Waiters) {
    if (!names.insert(w.Name).second) {
      throw util::Failure("waiter name " + util::GoQuote(w.Name) + " is used twice").At(w.NameAt);
    }
    code += WaiterGoCode(w, &f.imports);
  }
  std::string out = f.ImportsGoCode();
  out += util::TrimSpace(code);
  out += '\n';
  return out;
}

std::string WaiterGoCode(const Waiter& w, ImportSet* imports) {
  util::TraceFrame frame("waiter " + w.Name);
  util::TraceAt at(w.NameAt);
  // The name becomes part of the method's name, WaitUntil<Name>, and must
  // be one that could also follow "waiter" as a Go name; an empty one names
  // no waiter.
  if (w.Name.empty() || !util::IsGoIdentifier("waiter" + w.Name)) {
    throw util::Failure("waiter name " + util::GoQuote(w.Name) + " does not make a Go identifier");
  }
  if (w.Operation == nullptr || w.Operation->API == nullptr) {
    throw util::Failure("waiter " + w.Name + " is not linked to an operation");
  }
  std::string acceptors;
  for (size_t i = 0; i < w.Acceptors.size(); ++i) {
    const api::WaitAcceptor& acc = w.Acceptors[i];
    using Kind = util::JsonValue::Kind;
    if (const Kind k = acc.Expected.kind; k == Kind::kNull || k == Kind::kList || k == Kind::kObject) {
      throw util::Failure("waiters-2.json: waiter " + w.Name + ", acceptor " + std::to_string(i + 1) +
                          ": the expected value is " +
                          (k == Kind::kNull   ? "null"
                           : k == Kind::kList ? "a list"
                                              : "an object") +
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
           {{"STATE", util::GoQuote(acc.State)},
            {"MATCHER", util::GoQuote(acc.Matcher)},
            {"ARGUMENT", util::GoQuote(acc.Argument)},
            {"EXPECTED", acc.ExpectedString()}});
    acceptors += p.Take();
  }

  util::Printer p;
  p.Append("\n\n");
  // The configuration is made by each call: the method shares nothing that
  // it writes, so waiters may run from several goroutines at once.
  p.Emit(R"go(
func (c *$S$) $METHOD$(input $IN$) error {
	w := waiter.Waiter{
		Client: c,
		Input:  input,
		Config: &waiter.Config{
			Operation:   $OP$,
			Delay:       $DELAY$,
			MaxAttempts: $MAX$,
			Acceptors: []waiter.WaitAcceptor{
$ACCEPTORS$			},
		},
	}
	return w.Wait()
}
)go",
         {{"METHOD", WaitMethodName(w)},
          {"S", w.Operation->API->StructName()},
          {"IN", w.Operation->InputRef.GoType(imports)},
          {"OP", util::GoQuote(w.OperationName)},
          {"DELAY", std::to_string(w.Delay)},
          {"MAX", std::to_string(w.MaxAttempts)},
          {"ACCEPTORS", acceptors}});
  return p.Take();
}

}  // namespace smelter::gen
