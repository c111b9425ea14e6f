// Operation declarations and interface signatures, compared with the exact
// Go text.
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "tests/unit/json_values.h"
#include "tests/unit/render_fixture.h"

namespace smelter::api {
namespace {

using testing::GoDecls;
using testing::GoMethods;
using testing::LoadModel;
using testing::WidgetsModel;

// Checks the Go code generated for single operations: the name constant, the request method, the
// plain method, the paging method and the matching interface signatures. Each test loads a model
// through the normal pipeline, takes an operation from it and, where paging is wanted, assigns a
// paginator built by the helper here instead of reading a pagination file. Assigning it after
// loading is enough, because the generators read it when they are called. Complete operations are
// compared in canonical layout, while quoting and documentation are checked by searching the raw
// text.
Paginator MakePaginator(std::vector<std::string> in, std::vector<std::string> out, std::string limit,
                        std::string more) {
  Paginator p;
  p.InputTokens = jv::Strs(in);
  p.OutputTokens = jv::Strs(out);
  p.LimitKey = std::move(limit);
  p.MoreResults = std::move(more);
  return p;
}

// Holds the operations as JSON members without outer braces, the form WidgetsModel expects. Ping
// has no HTTP data, input, output or documentation, so one model serves both the full and the
// minimal case. The \n in the raw string is a JSON escape and becomes a line feed only on loading.
const char* kListModel = R"(
  "ListWidgets": {"name": "ListWidgets", "http": {"method": "GET", "requestUri": "/widgets"},
    "input": {"shape": "ListWidgetsRequest"}, "output": {"shape": "ListWidgetsResult"},
    "documentation": "// Lists widgets.\n"},
  "Ping": {"name": "Ping"})";
// The names end in Request and Result on purpose: the expected Go uses ListWidgetsInput and
// ListWidgetsOutput, so the renaming done while loading is covered too.
const char* kListShapes = R"(
  "ListWidgetsRequest": {"type": "structure", "members": {"Marker": {"shape": "S"}}},
  "ListWidgetsResult": {"type": "structure", "members": {"NextMarker": {"shape": "S"}}},
  "S": {"type": "string"})";

TEST(RenderOperation, WithMethodPathAndPaginator) {
  auto a = LoadModel(WidgetsModel(kListModel, kListShapes));
  Operation& op = *a->Operations.at("ListWidgets");
  // The last argument, IsTruncated, must come out as TruncationToken. The empty limit key is still
  // written, as an empty LimitToken, rather than left out. The paginator is also what adds the
  // ListWidgetsPages method.
  op.Paginator = MakePaginator({"Marker"}, {"NextMarker"}, "", "IsTruncated");
  EXPECT_EQ(GoDecls(gen::OperationGoCode(op)), GoDecls(R"go(const opListWidgets = "ListWidgets"

// ListWidgetsRequest generates a request for the ListWidgets operation.
func (c *Widgets) ListWidgetsRequest(input *ListWidgetsInput) (req *request.Request, output *ListWidgetsOutput) {
	op := &request.Operation{
		Name: opListWidgets,
		HTTPMethod: "GET",
		HTTPPath: "/widgets",
		Paginator: &request.Paginator{
			InputTokens: []string{"Marker"},
			OutputTokens: []string{"NextMarker"},
			LimitToken: "",
			TruncationToken: "IsTruncated",
		},
	}

	if input == nil {
		input = &ListWidgetsInput{}
	}

	req = c.newRequest(op, input, output)
	output = &ListWidgetsOutput{}
	req.Data = output
	return
}

// Lists widgets.
func (c *Widgets) ListWidgets(input *ListWidgetsInput) (*ListWidgetsOutput, error) {
	req, out := c.ListWidgetsRequest(input)
	err := req.Send()
	return out, err
}

func (c *Widgets) ListWidgetsPages(input *ListWidgetsInput, fn func(p *ListWidgetsOutput, lastPage bool) (shouldContinue bool)) error {
	page, _ := c.ListWidgetsRequest(input)
	return page.EachPage(func(p interface{}, lastPage bool) bool {
		return fn(p.(*ListWidgetsOutput), lastPage)
	})
})go"));

  // The signatures qualify the types with the widgets package, which the operation's own code does
  // not. The same paginator adds a third method here, so the interface keeps up with the client.
  EXPECT_EQ(GoMethods(gen::InterfaceSignature(op)),
            GoMethods(R"go(ListWidgetsRequest(*widgets.ListWidgetsInput) (*request.Request, *widgets.ListWidgetsOutput)

	ListWidgets(*widgets.ListWidgetsInput) (*widgets.ListWidgetsOutput, error)

	ListWidgetsPages(*widgets.ListWidgetsInput, func(*widgets.ListWidgetsOutput, bool) bool) error)go"));
}

// Ping names no shapes, yet its methods still use PingInput and PingOutput. HTTPMethod, HTTPPath
// and Paginator are left out entirely instead of being written as empty strings, and no comment
// precedes the plain method.
TEST(RenderOperation, WithoutMethodPathOrDocumentation) {
  auto a = LoadModel(WidgetsModel(kListModel, kListShapes));
  const Operation& op = *a->Operations.at("Ping");
  EXPECT_EQ(GoDecls(gen::OperationGoCode(op)), GoDecls(R"go(const opPing = "Ping"

// PingRequest generates a request for the Ping operation.
func (c *Widgets) PingRequest(input *PingInput) (req *request.Request, output *PingOutput) {
	op := &request.Operation{
		Name: opPing,
	}

	if input == nil {
		input = &PingInput{}
	}

	req = c.newRequest(op, input, output)
	output = &PingOutput{}
	req.Data = output
	return
}

func (c *Widgets) Ping(input *PingInput) (*PingOutput, error) {
	req, out := c.PingRequest(input)
	err := req.Send()
	return out, err
})go"));
  // Without a paginator there are two signatures and no PingPages.
  EXPECT_EQ(GoMethods(gen::InterfaceSignature(op)),
            GoMethods(R"go(PingRequest(*widgets.PingInput) (*request.Request, *widgets.PingOutput)

	Ping(*widgets.PingInput) (*widgets.PingOutput, error))go"));
}

// Values from the model inside string literals come out as literals of the
// same value, whatever they hold.
TEST(RenderOperation, QuotesWireValues) {
  auto a = LoadModel(WidgetsModel(R"(
    "Odd": {"name": "Odd \"op\"\\", "http": {"method": "GE\nT", "requestUri": "/a\"b"}})",
                                  ""));
  Operation& op = *a->Operations.at("Odd");
  // These are C++ escapes: the second output token is B followed by one backslash, which the Go
  // literal writes as two. The tab in the limit key must come back as \t.
  op.Paginator = MakePaginator({"Mark\"er"}, {"A", "B\\"}, "Max\tItems", "");
  const std::string code = gen::OperationGoCode(op);
  EXPECT_NE(code.find(R"(const opOdd = "Odd \"op\"\\")"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(HTTPMethod: "GE\nT",)"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(HTTPPath: "/a\"b",)"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(InputTokens: []string{"Mark\"er"},)"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(OutputTokens: []string{"A", "B\\"},)"), std::string::npos) << code;
  EXPECT_NE(code.find(R"(LimitToken: "Max\tItems",)"), std::string::npos) << code;
}

// A documentation text that is not in comment form is made into one.
TEST(RenderOperation, DocumentationStaysInsideTheComment) {
  // The loaded text has three lines, and the last two would be Go code if they were copied as they
  // are.
  auto a = LoadModel(WidgetsModel(R"(
    "Ping": {"name": "Ping", "documentation": "Pings.\n}\nfunc evil() {"})",
                                  ""));
  const std::string code = gen::OperationGoCode(*a->Operations.at("Ping"));
  // Every line has to get its own comment marker, with the method following directly after the
  // third. Searching for the whole sequence also shows that no line slips out between them.
  EXPECT_NE(code.find("// Pings.\n// }\n// func evil() {\nfunc (c *Widgets) Ping("), std::string::npos) << code;
}

}  // namespace
}  // namespace smelter::api
