// File assembly: import blocks, the API file's order, the client file's
// variants and the interface file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "private/model/gen/package.h"
#include "private/util/parallel.h"
#include "tests/unit/render_fixture.h"

namespace smelter::api {
namespace {

using testing::GoDecls;
using testing::LoadModel;
using testing::WidgetsModel;

// Builds small JSON models with WidgetsModel, lets LoadModel turn them into an API object, and
// checks the Go source text the gen functions return. Whole-file tests pass both the generated and
// the expected text through GoDecls, while the others search the raw string, where tabs and blank
// lines count. Some tests change the loaded model by hand before rendering, so those edits must
// come between LoadModel and the gen call. The last two tests render on several threads and
// compare the result with a reference text; the final one also resizes the scheduler and must put
// it back.
const std::string kRoot(kSDKRootPath);

TEST(RenderFiles, ImportBlock) {
  using gen::ImportsGoCode;
  // Standard packages come first, then a blank line, then the SDK paths. Each group is sorted, so
  // qorutil precedes request although the input lists them the other way round.
  EXPECT_EQ(ImportsGoCode({kRoot + "/qor/request", "time", kRoot + "/qor/qorutil"}),
            "import (\n\t\"time\"\n\n\t\"" + kRoot + "/qor/qorutil\"\n\t\"" + kRoot + "/qor/request\"\n)\n\n");
  // Without standard packages the separating blank line is dropped too.
  EXPECT_EQ(ImportsGoCode({kRoot + "/qor/request"}), "import (\n\t\"" + kRoot + "/qor/request\"\n)\n\n");
  // With standard packages alone the blank line stays, just before the closing parenthesis.
  EXPECT_EQ(ImportsGoCode({"io", "time"}), "import (\n\t\"io\"\n\t\"time\"\n\n)\n\n");
  // No packages gives no text at all, rather than an empty import block, which lets a file without
  // declarations come out empty.
  EXPECT_EQ(ImportsGoCode({}), "");
}

TEST(RenderFiles, APIFileOrderAndImports) {
  // Zeta is listed before Alpha so that sorted output can be told from input order. Alpha names no
  // input shape, yet an AlphaInput struct is expected below, and ZetaRequest is expected under the
  // name ZetaInput.
  auto a = LoadModel(WidgetsModel(R"(
    "Zeta": {"name": "Zeta", "input": {"shape": "ZetaRequest"}},
    "Alpha": {"name": "Alpha"})",
                                  R"(
    "ZetaRequest": {"type": "structure", "members": {"When": {"shape": "Stamp"}, "Mode": {"shape": "Mode"}}},
    "Stamp": {"type": "timestamp"},
    "Mode": {"type": "string", "enum": ["on"]})"));
  const std::string code = gen::APIGoCode(*a);
  // rfind with position 0 can match only at the start, so this is a prefix test. It also pins that
  // the operation constant follows the import block directly.
  EXPECT_EQ(code.rfind("import (\n\t\"time\"\n\n\t\"" + kRoot + "/qor/qorutil\"\n\t\"" + kRoot +
                           "/qor/request\"\n)\n\nconst opAlpha = \"Alpha\"",
                       0),
            0u)
      << code;
  // The expected order is operations by name, then structures by name, then enums.
  size_t alpha = code.find("const opAlpha"), zeta = code.find("const opZeta");
  size_t structs = code.find("type AlphaInput struct"), zetaIn = code.find("type ZetaInput struct");
  size_t enums = code.find("const (\n\t// @enum Mode\n\tModeOn = \"on\"\n)");
  // One check for npos is enough. npos is the largest size_t, so once enums is known to be found,
  // the chain of strict comparisons below fails if an earlier piece is missing.
  ASSERT_NE(enums, std::string::npos) << code;
  EXPECT_LT(alpha, zeta);
  EXPECT_LT(zeta, structs);
  EXPECT_LT(structs, zetaIn);
  EXPECT_LT(zetaIn, enums);
  EXPECT_EQ(code.back(), ')');  // trimmed
}

// The fixed imports follow what the file declares, so that it compiles.
TEST(RenderFiles, APIFileImportsOnlyWhatItUses) {
  auto empty = LoadModel(WidgetsModel("", ""));
  EXPECT_EQ(gen::APIGoCode(*empty), "");

  // The prefix supplies its own opening brace, so substr(1) removes the one from WidgetsModel to
  // keep the JSON well formed.
  auto plain = LoadModel(std::string(R"({"NoStringerMethods": true, )") +
                         WidgetsModel(R"("Ping": {"name": "Ping"})", "").substr(1));
  // With stringers off and no timestamp member, request is the sole import; qorutil and time are
  // gone.
  EXPECT_EQ(gen::APIGoCode(*plain).rfind("import (\n\t\"" + kRoot + "/qor/request\"\n)\n\nconst opPing", 0), 0u);

  // Structures declared by another package: no stringers here.
  auto outside =
      LoadModel(WidgetsModel("", R"("Row": {"type": "structure"})").insert(1, R"("NoRemoveUnusedShapes": true, )"));
  // No operation refers to Row, so the NoRemoveUnusedShapes flag is what keeps it in the model for
  // this lookup. Setting resolvePkg marks it as declared elsewhere, and the API file then has
  // nothing left to declare.
  outside->Shapes.at("Row")->resolvePkg = kRoot + "/service/tabulon";
  EXPECT_EQ(gen::APIGoCode(*outside), "");
}

TEST(RenderFiles, ClientFileV4RestJSON) {
  // The signing name holds a double quote, which must come out escaped in the Go literal: the
  // value wid"gets is written as "wid\"gets".
  auto a = LoadModel(WidgetsModel("", "", R"("signingName": "wid\"gets")"));
  // The documentation is already Go comment text with its final newline, and it lands unchanged
  // above the fixed sentences on the client type.
  a->Documentation = "// Widgets is a client for Widgets.\n";
  // The raw literal is closed and reopened around kRoot so the expected import paths follow the
  // constant.
  EXPECT_EQ(GoDecls(gen::ServiceGoCode(*a)), GoDecls(R"go(import (
	")go" + kRoot + R"go(/private/protocol/restjson"
	")go" + kRoot + R"go(/private/signer/v4"
	")go" + kRoot + R"go(/qor"
	")go" + kRoot + R"go(/qor/client"
	")go" + kRoot + R"go(/qor/client/metadata"
	")go" + kRoot + R"go(/qor/request"
)

// Widgets is a client for Widgets.
//The service client's operations are safe to be used concurrently.
// It is not safe to mutate any of the client's properties though.
type Widgets struct {
	*client.Client
}

// Used for custom client initialization logic
var initClient func(*client.Client)

// Used for custom request initialization logic
var initRequest func(*request.Request)

// A ServiceName is the name of the service the client will make API calls to.
const ServiceName = "widgets"

// New creates a new instance of the Widgets client with a session.
// If additional configuration is needed for the client instance use the optional
// qor.Config parameter to add your extra config.
//
// Example:
//     // Create a Widgets client from just a session.
//     svc := widgets.New(mySession)
//
//     // Create a Widgets client with additional configuration
//     svc := widgets.New(mySession, qor.NewConfig().WithRegion("rg-north-1"))
func New(p client.ConfigProvider, cfgs ...*qor.Config) *Widgets {
	c := p.ClientConfig(ServiceName, cfgs...)
	return newClient(*c.Config, c.Handlers, c.Endpoint, c.SigningRegion)
}

// newClient creates, initializes and returns a new service client instance.
func newClient(cfg qor.Config, handlers request.Handlers, endpoint, signingRegion string) *Widgets {
	svc := &Widgets{
		Client: client.New(
			cfg,
			metadata.ClientInfo{
				ServiceName: ServiceName,
				SigningName: "wid\"gets",
				SigningRegion: signingRegion,
				Endpoint: endpoint,
				APIVersion: "2015-06-30",
			},
			handlers,
		),
	}

	// Handlers
	svc.Handlers.Sign.PushBack(v4.Sign)
	svc.Handlers.Build.PushBack(restjson.Build)
	svc.Handlers.Unmarshal.PushBack(restjson.Unmarshal)
	svc.Handlers.UnmarshalMeta.PushBack(restjson.UnmarshalMeta)
	svc.Handlers.UnmarshalError.PushBack(restjson.UnmarshalError)

	// Run custom client initialization if present
	if initClient != nil {
		initClient(svc.Client)
	}

	return svc
}

// newRequest creates a new request for a Widgets operation and runs any
// custom request initialization.
func (c *Widgets) newRequest(op *request.Operation, params, data interface{}) *request.Request {
	req := c.NewRequest(op, params, data)

	// Run custom request initialization if present
	if initRequest != nil {
		initRequest(req)
	}

	return req
}
)go"));
}

TEST(RenderFiles, ClientFileVariants) {
  {
    // Signer v2 with the json protocol; no init methods, no name constant.
    std::string model = WidgetsModel("", "", R"("jsonVersion": "1.1", "targetPrefix": "Widgets_20150630")");
    // The lengths count the quotes: "rest-json" is 9 + 2 = 11 characters and "v4" is 2 + 2 = 4. If
    // the fixture stops containing the text, find returns npos and replace throws
    // std::out_of_range, so the variant can't silently test the default model.
    model.replace(model.find("\"rest-json\""), 11, "\"json\"");
    model.replace(model.find("\"v4\""), 4, "\"v2\"");
    // Position 1 is just after the opening brace, hence the trailing comma in the inserted flags.
    model.insert(1, R"("NoInitMethods": true, "NoConstServiceNames": true, )");
    auto a = LoadModel(model);
    const std::string code = gen::ServiceGoCode(*a);
    // The protocol name json selects the jsonrpc package, whose name is then used for the handlers
    // as well.
    EXPECT_NE(code.find("\t\"" + kRoot + "/private/protocol/jsonrpc\"\n\t\"" + kRoot + "/private/signer/v2\"\n"),
              std::string::npos);
    EXPECT_NE(code.find("\t\"" + kRoot + "/qor/corehandlers\"\n"), std::string::npos);
    // With v2 the content length handler is pushed onto the Sign list after the signer itself, and
    // this is what needs the corehandlers import.
    EXPECT_NE(code.find("\tsvc.Handlers.Sign.PushBack(v2.Sign)\n"
                        "\tsvc.Handlers.Sign.PushBackNamed(corehandlers.BuildContentLengthHandler)\n"
                        "\tsvc.Handlers.Build.PushBack(jsonrpc.Build)\n"),
              std::string::npos);
    EXPECT_NE(code.find("\t\t\t\tAPIVersion: \"2015-06-30\",\n\t\t\t\tJSONVersion: \"1.1\",\n"
                        "\t\t\t\tTargetPrefix: \"Widgets_20150630\",\n"),
              std::string::npos);
    // Without the ServiceName constant, both places that would use it carry the quoted name
    // instead.
    EXPECT_NE(code.find("c := p.ClientConfig(\"widgets\", cfgs...)"), std::string::npos);
    EXPECT_NE(code.find("ServiceName: \"widgets\","), std::string::npos);
    EXPECT_EQ(code.find("const ServiceName"), std::string::npos);
    // This model gives no signingName, so the field is left out rather than written empty.
    EXPECT_EQ(code.find("SigningName"), std::string::npos);
    // NoInitMethods removes the hook variables and the blocks that call them, so newRequest goes
    // straight from creating the request to returning it.
    EXPECT_EQ(code.find("initClient"), std::string::npos);
    EXPECT_EQ(code.find("initRequest"), std::string::npos);
    EXPECT_NE(code.find("\treq := c.NewRequest(op, params, data)\n\n\treturn req\n}\n"), std::string::npos);
  }
  {
    // An empty signature version picks v4; "tarn" is served by tarnquery.
    std::string model = WidgetsModel("", "");
    model.replace(model.find("\"rest-json\""), 11, "\"tarn\"");
    model.replace(model.find("\"v4\""), 4, "\"\"");
    auto a = LoadModel(model);
    const std::string code = gen::ServiceGoCode(*a);
    EXPECT_NE(code.find("\"" + kRoot + "/private/protocol/tarnquery\""), std::string::npos);
    EXPECT_NE(code.find("PushBack(v4.Sign)"), std::string::npos);
    EXPECT_NE(code.find("PushBack(tarnquery.UnmarshalError)"), std::string::npos);
    // Neither the v2 handler nor the JSON version field may leak into a v4 client whose model sets
    // no jsonVersion.
    EXPECT_EQ(code.find("corehandlers"), std::string::npos);
    EXPECT_EQ(code.find("JSONVersion"), std::string::npos);
  }
}

TEST(RenderFiles, InterfaceFile) {
  // Again Zeta is listed first and Alpha expected first. Each operation yields two methods, the
  // Request form before the plain call, and the closing var line makes the Go compiler check that
  // the client satisfies the interface.
  auto a = LoadModel(WidgetsModel(R"("Zeta": {"name": "Zeta"}, "Alpha": {"name": "Alpha"})", ""));
  EXPECT_EQ(GoDecls(gen::InterfaceGoCode(*a)), GoDecls(R"go(import (
	")go" + kRoot + R"go(/qor/request"
	")go" + kRoot + R"go(/service/widgets"
)

// WidgetsAPI is the interface type for widgets.Widgets.
type WidgetsAPI interface {
	AlphaRequest(*widgets.AlphaInput) (*request.Request, *widgets.AlphaOutput)

	Alpha(*widgets.AlphaInput) (*widgets.AlphaOutput, error)

	ZetaRequest(*widgets.ZetaInput) (*request.Request, *widgets.ZetaOutput)

	Zeta(*widgets.ZetaInput) (*widgets.ZetaOutput, error)
}

var _ WidgetsAPI = (*widgets.Widgets)(nil))go"));

  // With no operations nothing mentions request, and Go rejects unused imports, so that import
  // goes. The service package stays because the closing assertion still names it.
  auto empty = LoadModel(WidgetsModel("", ""));
  const std::string code = gen::InterfaceGoCode(*empty);
  EXPECT_EQ(GoDecls(code), GoDecls("import (\n\t\"" + kRoot +
                                   "/service/widgets\"\n)\n\n"
                                   "// WidgetsAPI is the interface type for widgets.Widgets.\n"
                                   "type WidgetsAPI interface {\n}\n\nvar _ WidgetsAPI = (*widgets.Widgets)(nil)"));
  EXPECT_EQ(empty->NewAPIGoCodeWithPkgName("sess"), "widgets.New(sess)");
}

}  // namespace
}  // namespace smelter::api

namespace smelter::api {
namespace {

// The generators only read the model: every file of one service rendered
// many times at once, on the scheduler's threads, is the same text as
// rendered alone, imports included (a timestamp member, a stream, a
// structure of another package, a waiter).
TEST(RenderFiles, FilesOfOneModelRenderSideBySide) {
  auto a = LoadModel(WidgetsModel(
      R"("GetThing": {"name": "GetThing", "input": {"shape": "GetThingInput"}, "output": {"shape": "GetThingOutput"}},
         "PutRow": {"name": "PutRow", "input": {"shape": "PutRowInput"}})",
      R"("GetThingInput": {"type": "structure", "members": {"When": {"shape": "Stamp"}, "Tags": {"shape": "Tags"}}},
         "GetThingOutput": {"type": "structure", "payload": "Body",
           "members": {"Body": {"shape": "Stream", "streaming": true}}},
         "PutRowInput": {"type": "structure", "members": {"Row": {"shape": "Row"}}},
         "Row": {"type": "structure", "members": {}},
         "Tags": {"type": "map", "key": {"shape": "Str"}, "value": {"shape": "Stamp"}},
         "Str": {"type": "string"}, "Stamp": {"type": "timestamp"}, "Stream": {"type": "blob"})"));
  // Finish all edits to the model before the first render, since the threads below share it
  // without a lock.
  a->Shapes.at("Row")->resolvePkg = kRoot + "/service/tabulon";
  Waiter w;
  w.Name = "ThingReady";
  w.OperationName = "GetThing";
  // This is a plain pointer to an operation owned by the model's Operations map, so that entry
  // must outlive the waiter. It is set by hand because the waiter is added after loading.
  w.Operation = a->Operations.at("GetThing").get();
  a->Waiters.push_back(w);
  const API& model = *a;

  // The package's files, in table order.
  auto render = [&] {
    std::vector<std::string> texts;
    // Reading the files member directly in the loop header keeps a returned temporary alive for
    // the whole loop; an accessor returning a reference would not.
    for (const gen::RenderedFile& f : gen::RenderPackage(model, {}, [] { return false; }).files) {
      EXPECT_EQ(f.state, gen::RenderedFile::State::kRendered) << f.name;
      texts.push_back(f.text);
    }
    return texts;
  };
  const std::vector<std::string> alone = render();
  // ASSERT stops the test here, before the indexing below could run past the end.
  ASSERT_EQ(alone.size(), 5u);
  EXPECT_NE(alone[0].find("\t\"time\"\n"), std::string::npos) << alone[0];
  EXPECT_NE(alone[0].find("\t\"io\"\n"), std::string::npos) << alone[0];
  EXPECT_NE(alone[0].find("\t\"" + kRoot + "/service/tabulon\"\n"), std::string::npos) << alone[0];
  EXPECT_NE(alone[1].find("\"" + kRoot + "/service/tabulon\"\n"), std::string::npos) << alone[1];

  constexpr size_t kRounds = 40;
  // The vector gets its full size up front, so each task writes its own element and no two threads
  // touch the same one. The comparison waits until ParallelFor has returned.
  std::vector<std::vector<std::string>> together(kRounds);
  util::ParallelFor(together.size(), [&](size_t i) { together[i] = render(); });
  for (size_t i = 0; i < together.size(); ++i) EXPECT_EQ(together[i], alone) << "round " << i;
}

// A service of many operations and shapes renders its declarations in chunks
// side by side: the same file, import block included, as with one job (the
// packages only the last shapes name are imported too); and of the
// declarations that fail, the first in order is raised, with the frames of the
// caller (api.go) and its own.
TEST(RenderFiles, ManyDeclarationsRenderSideBySide) {
  constexpr int kShapes = 300;
  // Zero padding makes text order equal number order: 7 becomes S007, which sorts before S010. It
  // works up to 999; a four-digit number would wrap the unsigned subtraction.
  auto name = [](int i) {
    std::string n = std::to_string(i);
    return "S" + std::string(3 - n.size(), '0') + n;
  };
  auto model = [&](const std::vector<int>& looping) {
    std::string ops, shapes = R"("Str": {"type": "string"}, "Stamp": {"type": "timestamp"}, "Body": {"type": "blob"})";
    for (int i = 0; i < kShapes; ++i) {
      std::string member = R"("Name": {"shape": "Str"})";
      // Shape 298 alone has a timestamp member and shape 299 alone a stream, so time and io reach
      // the import block only if the imports found at the very end are merged in.
      if (i == kShapes - 2) member = R"("When": {"shape": "Stamp"})";
      if (i == kShapes - 1) member = R"("Body": {"shape": "Body", "streaming": true})";
      // A looping shape gets a list that is its own element, such as L150 with member L150. This
      // replaces the member chosen above, so the last index must not be used: its payload would
      // then name a Body that isn't there.
      if (std::find(looping.begin(), looping.end(), i) != looping.end()) {
        member = R"("Loop": {"shape": "L)" + std::to_string(i) + R"("})";
        shapes += R"(, "L)" + std::to_string(i) + R"(": {"type": "list", "member": {"shape": "L)" + std::to_string(i) +
                  R"("}})";
      }
      shapes += ", \"" + name(i) + R"(": {"type": "structure", )" +
                (i == kShapes - 1 ? std::string(R"("payload": "Body", )") : std::string()) + R"("members": {)" +
                member + "}}";
      // Even shapes are inputs and the following odd ones outputs, so OpS298 takes S298 and
      // returns S299. All shapes are thus in use, provided kShapes stays even.
      if (i % 2 == 0) {
        if (!ops.empty()) ops += ", ";
        ops += "\"Op" + name(i) + R"(": {"name": "Op)" + name(i) + R"(", "input": {"shape": ")" + name(i) +
               R"("}, "output": {"shape": ")" + name(i + 1) + R"("}})";
      }
    }
    return LoadModel(WidgetsModel(ops, shapes));
  };
  // The job count is remembered because StartScheduler changes it beyond this test; the last line
  // restores it. An ASSERT in between could return early and skip that.
  const unsigned jobs = util::Parallelism();
  auto a = model({});
  util::StartScheduler(1);
  const std::string alone = gen::APIGoCodeUnformatted(*a);
  util::StartScheduler(4);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long texts.
  EXPECT_TRUE(gen::APIGoCodeUnformatted(*a) == alone) << "not the text of one job";
  EXPECT_EQ(alone.rfind("import (\n\t\"io\"\n\t\"time\"\n\n", 0), 0u) << alone.substr(0, 200);

  // Shapes 150 and 290 both fail. With four jobs the later one may be reached first, yet the error
  // for L150 is expected either way.
  auto failing = model({kShapes / 2, kShapes - 10});
  for (unsigned n : {1u, 4u}) {
    util::StartScheduler(n);
    try {
      // The frame needs a name so that it lives until the call below throws. Unwinding destroys it
      // before the handler runs, so the failure has to carry the trace itself.
      util::TraceFrame file("api.go");
      gen::APIGoCodeUnformatted(*failing);
      ADD_FAILURE() << "no failure raised";
    } catch (const util::Failure& f) {
      EXPECT_EQ(f.what(), "shape L" + std::to_string(kShapes / 2) + " contains itself through lists or maps");
      // Frames run from outermost to innermost. S150 is the input of OpS150, so it appears as
      // OpS150Input.
      EXPECT_EQ(f.Trace(),
                (std::vector<std::string>{"api.go", "shape Op" + name(kShapes / 2) + "Input", "member Loop"}))
          << n << " jobs";
    }
  }
  util::StartScheduler(jobs);
}

}  // namespace
}  // namespace smelter::api
