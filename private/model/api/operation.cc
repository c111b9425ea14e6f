// Operation declarations and interface signatures.
#include <string>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::api {
namespace {

// Writes the Go literal that GoCode places at the top of the request method. The name op$E$ refers
// to the constant GoCode declares, so for ListTags both must read opListTags.
std::string requestOperation(const Operation& op) {
  util::Printer p;
  p.Emit(R"go(
	op := &request.Operation{
		Name: op$E$,
)go", {{"E", op.ExportedName}});
  if (!op.HTTP.Method.empty()) {
    p.Emit(R"go(
		HTTPMethod: $M$,
)go", {{"M", util::GoQuote(op.HTTP.Method)}});
  }
  if (!op.HTTP.RequestURI.empty()) {
    p.Emit(R"go(
		HTTPPath: $P$,
)go", {{"P", util::GoQuote(op.HTTP.RequestURI)}});
  }
  // Rendering the tokens throws util::Failure when they are not lists of strings, which stops the
  // whole operation.
  if (op.Paginator) {
    p.Emit(R"go(
		Paginator: &request.Paginator{
			InputTokens: $IT$,
			OutputTokens: $OT$,
			LimitToken: $LT$,
			TruncationToken: $TT$,
		},
)go", {{"IT", op.Paginator->InputTokensString()},
       {"OT", op.Paginator->OutputTokensString()},
       {"LT", util::GoQuote(op.Paginator->LimitKey)},
       {"TT", util::GoQuote(op.Paginator->MoreResults)}});
  }
  p.Append("\t}\n");
  return p.take();
}

std::string structName(const Operation& op) { return op.API != nullptr ? op.API->StructName() : std::string(); }

}  // namespace

std::string Operation::GoCode() const {
  util::TraceFrame frame("operation " + ExportedName);
  checkOperationName(*this);
  const std::string in = InputRef.GoType();
  const std::string out = OutputRef.GoType();
  const std::string s = structName(*this);

  // The constant holds the model's Name, while the Go identifiers use ExportedName; the two may
  // differ. In the generated code, req.Data and the returned output are the same object, so the
  // plain method can return out once Send has run.
  util::Printer p;
  p.Emit(R"go(
const op$E$ = $N$

// $E$Request generates a request for the $E$ operation.
func (c *$S$) $E$Request(input $IN$) (req *request.Request, output $OUT$) {
$OP$
	if input == nil {
		input = &$INE${}
	}

	req = c.newRequest(op, input, output)
	output = &$OUTE${}
	req.Data = output
	return
}

$DOC$func (c *$S$) $E$(input $IN$) ($OUT$, error) {
	req, out := c.$E$Request(input)
	err := req.Send()
	return out, err
}
)go", {{"E", ExportedName},
       {"N", util::GoQuote(Name)},
       {"S", s},
       {"IN", in},
       {"OUT", out},
       {"INE", InputRef.GoTypeElem()},
       {"OUTE", OutputRef.GoTypeElem()},
       {"OP", requestOperation(*this)},
       {"DOC", commentFormOf(Documentation)}});

  // Same condition as the Paginator field in requestOperation, so a Pages method exists only where
  // the request describes its paging.
  if (Paginator) {
    p.Emit(R"go(

func (c *$S$) $E$Pages(input $IN$, fn func(p $OUT$, lastPage bool) (shouldContinue bool)) error {
	page, _ := c.$E$Request(input)
	return page.EachPage(func(p interface{}, lastPage bool) bool {
		return fn(p.($OUT$), lastPage)
	})
}
)go", {{"E", ExportedName}, {"S", s}, {"IN", in}, {"OUT", out}});
  }
  return std::string(util::TrimSpace(p.str()));
}

// These signatures must agree with the methods GoCode writes: the interface file assigns the
// client to the interface, and Go rejects that if one differs or is missing. Types carry their
// package name because the interface lives outside the service package.
std::string Operation::InterfaceSignature() const {
  util::TraceFrame frame("operation " + ExportedName);
  checkOperationName(*this);
  const std::string in = InputRef.GoTypeWithPkgName();
  const std::string out = OutputRef.GoTypeWithPkgName();

  util::Printer p;
  p.Emit(R"go(
	$E$Request($IN$) (*request.Request, $OUT$)

	$E$($IN$) ($OUT$, error)
)go", {{"E", ExportedName}, {"IN", in}, {"OUT", out}});
  if (Paginator) {
    p.Emit(R"go(

	$E$Pages($IN$, func($OUT$, bool) bool) error
)go", {{"E", ExportedName}, {"IN", in}, {"OUT", out}});
  }
  // Trimming also removes the tab of the first line, which API::InterfaceGoCode puts back.
  return std::string(util::TrimSpace(p.str()));
}

}  // namespace smelter::api
