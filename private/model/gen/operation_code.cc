// Operation declarations and interface signatures.
#include <string>

#include "private/model/api/render_names.h"
#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

// Builds the Go statement that OperationGoCode places at the top of the request method. `constant`
// is emitted unquoted, because it names the Go constant declared just above that method. A missing
// HTTP method, path or paginator leaves its line out, so the Go field keeps its zero value.
std::string RequestOperation(const Operation& op, const std::string& constant) {
  util::Printer p;
  p.Emit(R"go(
	op := &request.Operation{
		Name: $CONST$,
)go",
         {{"CONST", constant}});
  if (!op.HTTP.Method.empty()) {
    p.Emit(R"go(
		HTTPMethod: $M$,
)go",
           {{"M", util::GoQuote(op.HTTP.Method)}});
  }
  if (!op.HTTP.RequestURI.empty()) {
    p.Emit(R"go(
		HTTPPath: $P$,
)go",
           {{"P", util::GoQuote(op.HTTP.RequestURI)}});
  }
  // The token strings go in as they come, as Go expressions, while LimitKey and MoreResults are
  // plain model text and need quoting. Both quoted lines are written even when the key is empty.
  if (op.Paginator) {
    p.Emit(R"go(
		Paginator: &request.Paginator{
			InputTokens: $IT$,
			OutputTokens: $OT$,
			LimitToken: $LT$,
			TruncationToken: $TT$,
		},
)go",
           {{"IT", op.Paginator->InputTokensString()},
            {"OT", op.Paginator->OutputTokensString()},
            {"LT", util::GoQuote(op.Paginator->LimitKey)},
            {"TT", util::GoQuote(op.Paginator->MoreResults)}});
  }
  p.Append("\t}\n");
  return p.Take();
}

std::string StructName(const Operation& op) { return op.API != nullptr ? op.API->StructName() : std::string(); }

}  // namespace

// Rendering the types may add to `imports`, so the file's import block can be written only after
// this has run for its operations.
std::string OperationGoCode(const Operation& op, ImportSet* imports) {
  // The names are those the file's context checked.
  util::TraceFrame frame("operation " + op.ExportedName);
  const OperationNames names = NamesOf(op);
  const std::string in = op.InputRef.GoType(imports);
  const std::string out = op.OutputRef.GoType(imports);
  const std::string s = StructName(op);

  util::Printer p;
  util::Printer::Scope vars(p, {{"E", names.method}, {"REQUEST", names.request}, {"S", s}, {"IN", in}, {"OUT", out}});
  // In the emitted request method a nil input becomes an empty value before newRequest sees it.
  // The new output is both returned and stored in req.Data, so the two refer to one value. The
  // call method returns that output even when Send fails.
  p.Emit(R"go(
const $CONST$ = $N$

// $REQUEST$ generates a request for the $E$ operation.
func (c *$S$) $REQUEST$(input $IN$) (req *request.Request, output $OUT$) {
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
	req, out := c.$REQUEST$(input)
	err := req.Send()
	return out, err
}
)go",
         {{"CONST", names.constant},
          {"N", util::GoQuote(op.Name)},
          {"INE", op.InputRef.GoTypeElem(imports)},
          {"OUTE", op.OutputRef.GoTypeElem(imports)},
          {"OP", RequestOperation(op, names.constant)},
          {"DOC", CommentFormOf(op.Documentation)}});

  // The same test guards the Paginator field in RequestOperation and the pages signature in
  // InterfaceSignature; the three must change together.
  if (op.Paginator) {
    p.Emit(R"go(

func (c *$S$) $PAGES$(input $IN$, fn func(p $OUT$, lastPage bool) (shouldContinue bool)) error {
	page, _ := c.$REQUEST$(input)
	return page.EachPage(func(p interface{}, lastPage bool) bool {
		return fn(p.($OUT$), lastPage)
	})
}
)go",
           {{"PAGES", names.pages}});
  }
  return std::string(util::TrimSpace(p.Str()));
}

// Must list the same methods as OperationGoCode emits, or the client no longer satisfies the
// interface. Types carry their package name here because the interface file is a package of its
// own.
std::string InterfaceSignature(const Operation& op, ImportSet* imports) {
  // The names are those the file's context checked.
  util::TraceFrame frame("operation " + op.ExportedName);
  const OperationNames names = NamesOf(op);
  const std::string in = op.InputRef.GoTypeWithPkgName(imports);
  const std::string out = op.OutputRef.GoTypeWithPkgName(imports);

  util::Printer p;
  util::Printer::Scope vars(p, {{"IN", in}, {"OUT", out}});
  p.Emit(R"go(
	$REQUEST$($IN$) (*request.Request, $OUT$)

	$E$($IN$) ($OUT$, error)
)go",
         {{"REQUEST", names.request}, {"E", names.method}});
  if (op.Paginator) {
    p.Emit(R"go(

	$PAGES$($IN$, func($OUT$, bool) bool) error
)go",
           {{"PAGES", names.pages}});
  }
  return std::string(util::TrimSpace(p.Str()));
}

}  // namespace smelter::gen
