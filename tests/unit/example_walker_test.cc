// The example input walker and the example file.
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/example_names.h"
#include "private/model/gen/generators.h"
#include "tests/unit/render_fixture.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::GoStmts;
using testing::LoadModel;
using testing::WidgetsModel;

// Checks the Go example code generated for API operations against small models written as JSON.
// LoadModel turns the operations and shapes given to WidgetsModel into an API, and InputOf renders
// the params statement of one operation. The input tests pass both the result and the expected Go
// through GoStmts before comparing them. The later tests compare the text of a whole example file
// as it stands, with its imports, the guards for unused imports and one function per operation,
// and then check how uses of a package are found.
std::string InputOf(API& a, const std::string& op) { return gen::ExampleInput(*a.Operations.at(op)); }

::testing::AssertionResult StartsWith(const std::string& text, const std::string& prefix) {
  // With a start position of 0, rfind can only match at the very beginning, so the rest of the
  // text is not searched. An empty prefix matches.
  if (text.rfind(prefix, 0) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n" << text << "\ndoes not start with\n" << prefix;
}

// A string's sample value is the name of its shape, not of its member: Name gives "WidgetName" and
// Key gives "TagKey". An integer gives 1. Required members are marked, and so are list elements,
// which have no required list of their own.
TEST(ExampleInput, WorkedExample) {
  auto a =
      LoadModel(WidgetsModel(R"("CreateWidget": {"name": "CreateWidget", "input": {"shape": "CreateWidgetRequest"}})",
                             R"("CreateWidgetRequest": {"type": "structure", "required": ["Name"], "members": {
           "Name": {"shape": "WidgetName"}, "Size": {"shape": "Size"}, "Tags": {"shape": "TagList"}}},
         "WidgetName": {"type": "string"}, "Size": {"type": "integer"},
         "TagList": {"type": "list", "member": {"shape": "Tag"}},
         "Tag": {"type": "structure", "required": ["Key"], "members": {
           "Key": {"shape": "TagKey"}, "Value": {"shape": "TagValue"}}},
         "TagKey": {"type": "string"}, "TagValue": {"type": "string"})"));
  // The input shape is called CreateWidgetRequest, but the Go type is expected under the
  // operation's name, as CreateWidgetInput.
  EXPECT_EQ(GoStmts(InputOf(*a, "CreateWidget")), GoStmts(R"go(params := &widgets.CreateWidgetInput{
Name: qor.String("WidgetName"), // Required
Size: qor.Int64(1),
Tags: []*widgets.Tag{
&widgets.Tag{ // Required
Key: qor.String("TagKey"), // Required
Value: qor.String("TagValue"),
},
// More values...
},
})go"));
}

// The path runs ListFoldersRequest, Folder, FolderList, Folder. The second Folder is already open
// on that path, so its braces are written with a remark in place of members. Without the cut the
// rendering would have no end.
TEST(ExampleInput, RecursionIsCutOnEachPath) {
  auto a =
      LoadModel(WidgetsModel(R"("ListFolders": {"name": "ListFolders", "input": {"shape": "ListFoldersRequest"}})",
                             R"("ListFoldersRequest": {"type": "structure", "members": {"Root": {"shape": "Folder"}}},
         "Folder": {"type": "structure", "members": {"Children": {"shape": "FolderList"}}},
         "FolderList": {"type": "list", "member": {"shape": "Folder"}})"));
  EXPECT_EQ(GoStmts(InputOf(*a, "ListFolders")), GoStmts(R"go(params := &widgets.ListFoldersInput{
Root: &widgets.Folder{
Children: []*widgets.Folder{
&widgets.Folder{ // Required
// Recursive values...
},
// More values...
},
},
})go"));
}

// Point is reached through both A and B, and LabelList both directly and inside MetaMap. Each is
// written out in full every time, because a shape is cut only when it is already open on the same
// path, not when it was merely written before.
TEST(ExampleInput, MembersOfEveryKind) {
  // The members are given out of order on purpose of the check: the required Labels and Meta come
  // first, then the rest by name, so At lands between A and B. A map's sample entry has the fixed
  // key "Key", not the name of its key shape.
  auto a = LoadModel(
      WidgetsModel(R"("Put": {"name": "Put", "input": {"shape": "PutRequest"}})",
                   R"("PutRequest": {"type": "structure", "required": ["Labels", "Meta", "Gone", "Labels"], "members": {
           "Labels": {"shape": "LabelList"}, "Meta": {"shape": "MetaMap"},
           "A": {"shape": "Point"}, "B": {"shape": "Point"}, "At": {"shape": "When"},
           "On": {"shape": "Flag"}, "Ratio": {"shape": "Ratio"}, "Data": {"shape": "Data"}}},
         "LabelList": {"type": "list", "member": {"shape": "Label"}}, "Label": {"type": "string"},
         "MetaMap": {"type": "map", "key": {"shape": "Label"}, "value": {"shape": "LabelList"}},
         "Point": {"type": "structure", "members": {"X": {"shape": "Ratio"}}},
         "When": {"type": "timestamp"}, "Flag": {"type": "boolean"}, "Ratio": {"type": "double"},
         "Data": {"type": "blob"})"));
  // A required name without a member is skipped, a repeated one written once.
  EXPECT_EQ(GoStmts(InputOf(*a, "Put")), GoStmts(R"go(params := &widgets.PutInput{
Labels: []*string{ // Required
qor.String("Label"), // Required
// More values...
},
Meta: map[string][]*string{ // Required
"Key": []*string{ // Required
qor.String("Label"), // Required
// More values...
},
// More values...
},
A: &widgets.Point{
X: qor.Float64(1.0),
},
At: qor.Time(time.Now()),
B: &widgets.Point{
X: qor.Float64(1.0),
},
Data: []byte("PAYLOAD"),
On: qor.Bool(true),
Ratio: qor.Float64(1.0),
})go"));
}

// An operation without an input still has a params variable of type *widgets.GetStatusInput. It
// needs the var form, since Go cannot infer a type from params := nil.
TEST(ExampleInput, EmptyInputIsNilPointer) {
  auto a = LoadModel(WidgetsModel(R"("GetStatus": {"name": "GetStatus"})", ""));
  EXPECT_EQ(GoStmts(InputOf(*a, "GetStatus")), GoStmts("var params *widgets.GetStatusInput"));
}

TEST(ExampleInput, StreamingPayload) {
  // Body and Extra have the same streaming shape, but only Body is named as the payload. Both
  // models below use these shapes, so the difference in their results comes from the number of
  // operations that share the input.
  const char* shapes = R"(
    "UploadRequest": {"type": "structure", "payload": "Body", "members": {
      "Body": {"shape": "Stream"}, "Extra": {"shape": "Stream"}, "Raw": {"shape": "Bytes"},
      "Parts": {"shape": "StreamList"}}},
    "Stream": {"type": "blob", "streaming": true}, "Bytes": {"type": "blob"},
    "StreamList": {"type": "list", "member": {"shape": "Stream"}})";
  // One operation: the payload member is a plain reader.
  auto one = LoadModel(WidgetsModel(R"("Upload": {"name": "Upload", "input": {"shape": "UploadRequest"}})", shapes));
  // Only the payload member becomes a reader. Extra and the elements of Parts are streaming blobs
  // too, yet they are written as plain byte slices, just like Raw, which does not stream.
  EXPECT_EQ(GoStmts(InputOf(*one, "Upload")), GoStmts(R"go(params := &widgets.UploadInput{
Body: bytes.NewReader([]byte("PAYLOAD")),
Extra: []byte("PAYLOAD"),
Parts: [][]byte{
[]byte("PAYLOAD"), // Required
// More values...
},
Raw: []byte("PAYLOAD"),
})go"));

  // Shared by two operations, the payload member is declared as the core
  // package's seekable closer, and the example wraps the reader in it.
  auto two = LoadModel(WidgetsModel(R"("Upload": {"name": "Upload", "input": {"shape": "UploadRequest"}},
                                       "Replace": {"name": "Replace", "input": {"shape": "UploadRequest"}})",
                                    shapes));
  // The shared input keeps its own name, UploadRequest, instead of taking the name of either
  // operation. Body sorts before the other members, so a prefix is enough to check it. The text is
  // compared without GoStmts here, so the line breaks must match exactly.
  EXPECT_TRUE(StartsWith(InputOf(*two, "Replace"),
                         "params := &widgets.UploadRequest{\n"
                         "Body: qor.ReadSeekCloser(bytes.NewReader([]byte(\"PAYLOAD\"))),\n"));
}

// Only one operation uses this input, so the wrapper cannot come from sharing as it does in the
// test above. The model already has an UploadInput shape, and the input is expected to keep the
// name StreamOutput.
TEST(ExampleInput, StreamingPayloadThatMustClose) {
  // An input structure whose name ends in Output declares its streaming
  // payload as a read closer; a bare reader would not do.
  auto a = LoadModel(WidgetsModel(R"("Upload": {"name": "Upload", "input": {"shape": "StreamOutput"}})",
                                  R"("StreamOutput": {"type": "structure", "payload": "Body", "members": {
                                       "Body": {"shape": "Stream"}}},
                                     "UploadInput": {"type": "structure", "members": {}},
                                     "Stream": {"type": "blob", "streaming": true})"));
  EXPECT_EQ(GoStmts(InputOf(*a, "Upload")),
            GoStmts("params := &widgets.StreamOutput{\n"
                    "Body: qor.ReadSeekCloser(bytes.NewReader([]byte(\"PAYLOAD\"))),\n}"));
}

TEST(ExampleInput, StreamingPayloadOfAnotherType) {
  // Declared as a stream like a blob payload, so written as a reader too.
  auto a = LoadModel(WidgetsModel(R"("PutText": {"name": "PutText", "input": {"shape": "PutTextRequest"}})",
                                  R"("PutTextRequest": {"type": "structure", "payload": "Text", "members": {
                                       "Text": {"shape": "Text", "streaming": true}}},
                                     "Text": {"type": "string"})"));
  // The streaming flag stands on the member's reference, while the shape itself is a plain string.
  // The reader therefore replaces the qor.String("Text") that a string member would otherwise get.
  EXPECT_EQ(GoStmts(InputOf(*a, "PutText")),
            GoStmts("params := &widgets.PutTextInput{\nText: bytes.NewReader([]byte(\"PAYLOAD\")),\n}"));
}

// The model with the unknown type loads without complaint, and the failure comes only when the
// example is rendered. LoadModel stands outside FailureText, so an error while loading could not
// be taken for the expected one.
TEST(ExampleInput, UnsupportedScalar) {
  auto a = LoadModel(WidgetsModel(R"("Odd": {"name": "Odd", "input": {"shape": "OddRequest"}})",
                                  R"("OddRequest": {"type": "structure", "members": {"V": {"shape": "V"}}},
                                     "V": {"type": "decimal"})"));
  EXPECT_EQ(FailureText([&] { InputOf(*a, "Odd"); }), "unsupported shape decimal");
}

// Every shape in the chain is distinct, so the cut for recursion never applies and only the limit
// on depth can stop the rendering. The nesting is RunRequest, then S0 to S999, then the string
// S1000, which makes 1002 shapes against a limit of 1000.
TEST(ExampleInput, EndlessNestingOfDistinctShapesFails) {
  std::string shapes = R"("RunRequest": {"type": "structure", "members": {"A": {"shape": "S0"}}})";
  for (int i = 0; i < 1000; ++i) {
    // Each round adds one structure that points to the next: i = 0 gives S0 with a member of shape
    // S1, and i = 999 gives S999 with a member of shape S1000. The leading comma joins it to the
    // shapes before it.
    shapes += ", \"S" + std::to_string(i) + R"(": {"type": "structure", "members": {"Next": {"shape": "S)" +
              std::to_string(i + 1) + "\"}}}";
  }
  // The loop ends with a reference to S1000, so that shape must be defined here for the chain to
  // be complete.
  shapes += R"(, "S1000": {"type": "string"})";
  auto a = LoadModel(WidgetsModel(R"("Run": {"name": "Run", "input": {"shape": "RunRequest"}})", shapes));
  EXPECT_EQ(FailureText([&] { InputOf(*a, "Run"); }), "example input nests more than 1000 shapes deep");
  // Nothing stays open after the failure: a shallow input still renders.
  auto b = LoadModel(WidgetsModel(R"("Put": {"name": "Put", "input": {"shape": "PutRequest"}})",
                                  R"("PutRequest": {"type": "structure", "members": {"N": {"shape": "N"}}},
                                     "N": {"type": "string"})"));
  EXPECT_EQ(GoStmts(InputOf(*b, "Put")), GoStmts("params := &widgets.PutInput{\nN: qor.String(\"N\"),\n}"));
}

// The whole file is compared byte for byte, without GoStmts, so tabs, blank lines and the missing
// final newline all count. Alpha comes before Zeta although the model names Zeta first. The lines
// inside the params literal carry no indentation, because the rendered input is expected unchanged
// in the function body.
TEST(ExampleGoCode, FileText) {
  auto a = LoadModel(WidgetsModel(R"("Zeta": {"name": "Zeta", "input": {"shape": "ZetaRequest"}},
                                     "Alpha": {"name": "Alpha"})",
                                  R"("ZetaRequest": {"type": "structure", "members": {"N": {"shape": "N"}}},
                                     "N": {"type": "string"})"));
  // The guards for time and bytes stand here although neither example uses those packages. The
  // other four imports are used by the functions, so they get no guard. Go rejects a file with an
  // unused import, which is what the guards prevent.
  EXPECT_EQ(gen::ExampleGoCode(*a), R"go(import (
"bytes"
"fmt"
"time"

"qor.example/sdk/qor"
"qor.example/sdk/qor/session"
"qor.example/sdk/service/widgets"
)

var _ time.Duration
var _ bytes.Buffer

func ExampleWidgets_Alpha() {
	svc := widgets.New(session.New())

	var params *widgets.AlphaInput
	resp, err := svc.Alpha(params)

	if err != nil {
		// Print the error, cast err to qorerr.Error to get the Code and
		// Message from an error.
		fmt.Println(err.Error())
		return
	}

	// Pretty-print the response data.
	fmt.Println(resp)
}

func ExampleWidgets_Zeta() {
	svc := widgets.New(session.New())

	params := &widgets.ZetaInput{
N: qor.String("N"),
}
	resp, err := svc.Zeta(params)

	if err != nil {
		// Print the error, cast err to qorerr.Error to get the Code and
		// Message from an error.
		fmt.Println(err.Error())
		return
	}

	// Pretty-print the response data.
	fmt.Println(resp)
})go");
}

TEST(ExampleGoCode, GuardsOnlyUnusedImports) {
  // The part that both texts below share: the imports and the two guards that are written in
  // either case. What follows it shows which further imports were found unused.
  const std::string head =
      "import (\n\"bytes\"\n\"fmt\"\n\"time\"\n\n\"qor.example/sdk/qor\"\n\"qor.example/sdk/qor/session\"\n"
      "\"qor.example/sdk/service/widgets\"\n)\n\nvar _ time.Duration\nvar _ bytes.Buffer\n";
  auto none = LoadModel(WidgetsModel("", ""));
  // Without operations there are no functions, so fmt, qor, session and widgets are all unused and
  // each needs a guard.
  EXPECT_EQ(gen::ExampleGoCode(*none),
            head + "var _ = fmt.Println\nvar _ = qor.String\nvar _ = session.New\nvar _ = widgets.New\n\n");

  // Examples that write no core-package value leave only qor unused.
  auto bytesOnly =
      LoadModel(WidgetsModel(R"("Put": {"name": "Put", "input": {"shape": "PutRequest"}}, "Get": {"name": "Get"})",
                             R"("PutRequest": {"type": "structure", "members": {"D": {"shape": "D"}}},
                                             "D": {"type": "blob"})"));
  std::string text = gen::ExampleGoCode(*bytesOnly);
  // Put writes its blob as a byte slice and Get has a nil input, so neither mentions qor. The
  // prefix runs on to the first func, which proves that no guard for fmt, session or widgets
  // follows the one for qor.
  EXPECT_TRUE(StartsWith(text, head + "var _ = qor.String\n\nfunc"));
}

// A use is the whole identifier qor followed by a dot, outside comments and literals, and not
// itself selected from something else. Space may stand before the dot. So a.qor.B, myqor.X and a
// bare qor do not count. Go's rule on unused imports looks at real references too, so a mention in
// a string must not pass for one.
TEST(ExampleGoCode, UsesOfAPackageIgnoreCommentsAndLiterals) {
  struct Case {
    const char* code;
    bool uses;
  } cases[] = {
      {"x := qor.String(\"x\")", true},
      {"m := []*qor.X{}", true},
      {"qor .\nX", true},
      {"x := \"qor.String\"", false},
      {"x := \"say \\\" qor.x\"", false},  // an escaped quote does not end the literal
      {"x := `qor.x`", false},
      {"x := '\\'' + y // qor.String", false},
      {"/* qor.x */ y", false},
      {"a.qor.B", false},
      {"myqor.X + qorerr.Error", false},
      {"qor", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gen::UsesPackage(c.code, "qor"), c.uses) << c.code;
}

// The abbreviation Session makes the service package's name equal to that of the session import,
// and a Go file cannot import two packages under one name. The service is therefore imported as
// sessionsvc, and that alias must appear at each reference to it, while the import path and the
// function name ExampleSession_Put keep the real name.
TEST(ExampleGoCode, PackageNamedLikeAFixedImportIsImportedUnderAnotherName) {
  const char* ops = R"("Put": {"name": "Put", "input": {"shape": "PutRequest"}})";
  // One shape name holds a double quote, written as \" in the JSON. It must be escaped again in
  // the Go string literal, or the literal would end after Say.
  const char* shapes = R"("PutRequest": {"type": "structure", "members": {"Tags": {"shape": "TagList"}}},
                          "TagList": {"type": "list", "member": {"shape": "Tag"}},
                          "Tag": {"type": "structure", "members": {"Key": {"shape": "Say\"Hi"}}},
                          "Say\"Hi": {"type": "string"})";
  auto a = LoadModel(WidgetsModel(ops, shapes, R"("serviceAbbreviation": "Session")"));
  // The rest of the test means nothing unless the names really collide, so it stops here if they
  // do not.
  ASSERT_EQ(a->PackageName(), "session");
  std::string text = gen::ExampleGoCode(*a);
  EXPECT_TRUE(StartsWith(text, R"go(import (
"bytes"
"fmt"
"time"

"qor.example/sdk/qor"
"qor.example/sdk/qor/session"
sessionsvc "qor.example/sdk/service/session"
)

var _ time.Duration
var _ bytes.Buffer

func ExampleSession_Put() {
	svc := sessionsvc.New(session.New())

	params := &sessionsvc.PutInput{
Tags: []*sessionsvc.Tag{
&sessionsvc.Tag{ // Required
Key: qor.String("Say\"Hi"),
},
)go"));

  // The same collision with a standard library package. Both appear among the guards: fmt.Println
  // still means the standard one, and fmtsvc.New the service.
  auto none = LoadModel(WidgetsModel("", "", R"("serviceAbbreviation": "Fmt")"));
  EXPECT_TRUE(StartsWith(gen::ExampleGoCode(*none),
                         "import (\n\"bytes\"\n\"fmt\"\n\"time\"\n\n\"qor.example/sdk/qor\"\n"
                         "\"qor.example/sdk/qor/session\"\nfmtsvc \"qor.example/sdk/service/fmt\"\n)\n\n"
                         "var _ time.Duration\nvar _ bytes.Buffer\nvar _ = fmt.Println\n"
                         "var _ = qor.String\nvar _ = session.New\nvar _ = fmtsvc.New\n"));
}

}  // namespace
}  // namespace smelter::api
