// The service client file: the client type, its constructors and its
// request factory.
#include <string>

#include "private/model/api/render_names.h"
#include "private/model/gen/declared_names.h"
#include "private/model/gen/generators.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

// Returns the literal as Go text with its own indentation and final line end, because
// ServiceGoCode drops it straight in front of the handlers argument. serviceName is already a Go
// expression, either a quoted string or the name of the constant, so it goes in as it stands,
// while the model's values pass through GoQuote.
std::string ClientInfo(const API& a, const std::string& serviceName) {
  const api::Metadata& m = a.Metadata;
  util::Printer p;
  p.Emit(R"go(
			metadata.ClientInfo{
				ServiceName: $X$,
)go",
         {{"X", serviceName}});
  // An empty signing name writes no line, which leaves the Go field at its zero value.
  if (!m.SigningName.empty()) {
    p.Emit(R"go(
				SigningName: $N$,
)go",
           {{"N", util::GoQuote(m.SigningName)}});
  }
  // signingRegion and endpoint are parameters of the generated newClient, so these spellings must
  // match its signature.
  p.Emit(R"go(
				SigningRegion: signingRegion,
				Endpoint: endpoint,
				APIVersion: $V$,
)go",
         {{"V", util::GoQuote(m.APIVersion)}});
  // The comparison is exact: "json" gets the two fields, "rest-json" does not.
  if (m.Protocol == "json") {
    p.Emit(R"go(
				JSONVersion: $J$,
				TargetPrefix: $T$,
)go",
           {{"J", util::GoQuote(m.JSONVersion)}, {"T", util::GoQuote(m.TargetPrefix)}});
  }
  // Go needs the comma after the brace, since another argument follows on the next line.
  p.Append("\t\t\t},\n");
  return p.Take();
}

// The package names written here must be among the file's imports, so signerV2 has to be the value
// that ServiceGoCode chose the imports by.
std::string Handlers(const API& a, bool signerV2) {
  util::Printer p;
  p.Emit(R"go(
	// Handlers
	svc.Handlers.Sign.PushBack($V$.Sign)
)go",
         {{"V", signerV2 ? "v2" : "v4"}});
  // Pushed after the signer, so it stands behind it in the Sign list.
  if (signerV2) p.Append("\tsvc.Handlers.Sign.PushBackNamed(corehandlers.BuildContentLengthHandler)\n");
  p.Emit(R"go(
	svc.Handlers.Build.PushBack($R$.Build)
	svc.Handlers.Unmarshal.PushBack($R$.Unmarshal)
	svc.Handlers.UnmarshalMeta.PushBack($R$.UnmarshalMeta)
	svc.Handlers.UnmarshalError.PushBack($R$.UnmarshalError)
)go",
         {{"R", a.ProtocolPackage()}});
  return p.Take();
}

}  // namespace

// The body collects in the context's printer while imports gather in its set; the two are joined
// at the end. A name that the context's checks refuse raises a failure instead of giving text.
std::string ServiceGoCode(const API& a) {
  const std::string root(api::kSDKRootPath);
  const api::Metadata& m = a.Metadata;
  // Any value other than exactly "v2", an empty one included, selects the v4 signer.
  const bool signerV2 = m.SignatureVersion == "v2";
  FileContext f(a, ServiceFileNames{}, {root + "/qor"});
  f.imports.insert(root + "/qor/client");
  f.imports.insert(root + "/qor/client/metadata");
  f.imports.insert(root + "/qor/request");
  // Go rejects an unused import, so corehandlers is added only in the branch whose handlers name
  // it.
  if (signerV2) {
    f.imports.insert(root + "/private/signer/v2");
    f.imports.insert(root + "/qor/corehandlers");
  } else {
    f.imports.insert(root + "/private/signer/v4");
  }
  f.imports.insert(root + "/private/protocol/" + a.ProtocolPackage());

  const std::string s = a.StructName();
  const std::string pkg = a.PackageName();
  // With an endpoint prefix of queue this is either "queue" in quotes or the identifier
  // ServiceName. The choice hangs on the same flag as the constant's declaration below; if they
  // disagreed, the generated code would name an undeclared constant.
  const std::string serviceName =
      a.NoConstServiceNames ? util::GoQuote(m.EndpointPrefix) : std::string(ClientName("ServiceName"));

  util::Printer& p = f.out;
  // The names the file declares come from its table of names, which the
  // API file's check declares.
  util::Printer::Scope vars(p, {{"S", s},
                                {"New", ClientName("New")},
                                {"newClient", ClientName("newClient")},
                                {"ServiceName", ClientName("ServiceName")},
                                {"initClient", ClientName("initClient")},
                                {"initRequest", ClientName("initRequest")},
                                {"Client", ClientName("Client")},
                                {"newRequest", ClientName("newRequest")}});
  p.Emit(R"go(
$DOC$//The service client's operations are safe to be used concurrently.
// It is not safe to mutate any of the client's properties though.
type $S$ struct {
	*client.$Client$
}
)go",
         {{"DOC", CommentFormOf(a.Documentation)}});

  // The same condition guards these variables and both calls to them further down, so the calls
  // never appear without the declarations.
  if (a.UseInitMethods()) {
    p.Emit(R"go(

// Used for custom client initialization logic
var $initClient$ func(*client.Client)

// Used for custom request initialization logic
var $initRequest$ func(*request.Request)
)go");
  }

  if (!a.NoConstServiceNames) {
    p.Emit(R"go(

// A ServiceName is the name of the service the client will make API calls to.
const $ServiceName$ = $EP$
)go",
           {{"EP", util::GoQuote(m.EndpointPrefix)}});
  }

  // INFO and HANDLERS start at the left margin because their text brings its own tabs.
  p.Emit(R"go(

// New creates a new instance of the $S$ client with a session.
// If additional configuration is needed for the client instance use the optional
// qor.Config parameter to add your extra config.
//
// Example:
//     // Create a $S$ client from just a session.
//     svc := $P$.New(mySession)
//
//     // Create a $S$ client with additional configuration
//     svc := $P$.New(mySession, qor.NewConfig().WithRegion("rg-north-1"))
func $New$(p client.ConfigProvider, cfgs ...*qor.Config) *$S$ {
	c := p.ClientConfig($X$, cfgs...)
	return $newClient$(*c.Config, c.Handlers, c.Endpoint, c.SigningRegion)
}

// newClient creates, initializes and returns a new service client instance.
func $newClient$(cfg qor.Config, handlers request.Handlers, endpoint, signingRegion string) *$S$ {
	svc := &$S${
		Client: client.New(
			cfg,
$INFO$			handlers,
		),
	}

$HANDLERS$)go",
         {{"P", pkg}, {"X", serviceName}, {"INFO", ClientInfo(a, serviceName)}, {"HANDLERS", Handlers(a, signerV2)}});

  // Comes after the handlers are pushed, so a custom function finds them in place and can change
  // them. The variable is nil until something assigns it, hence the generated test.
  if (a.UseInitMethods()) {
    p.Emit(R"go(

	// Run custom client initialization if present
	if initClient != nil {
		initClient(svc.Client)
	}
)go");
  }

  // Ends newClient and leaves newRequest open, so that the optional block can still go into its
  // body.
  p.Emit(R"go(

	return svc
}

// newRequest creates a new request for a $S$ operation and runs any
// custom request initialization.
func (c *$S$) $newRequest$(op *request.Operation, params, data interface{}) *request.Request {
	req := c.NewRequest(op, params, data)
)go");

  if (a.UseInitMethods()) {
    p.Emit(R"go(

	// Run custom request initialization if present
	if initRequest != nil {
		initRequest(req)
	}
)go");
  }

  p.Emit(R"go(

	return req
}
)go");
  // Nothing here formats the text; it is returned as rendered.
  return f.ImportsGoCode() + p.Str();
}

}  // namespace smelter::gen
