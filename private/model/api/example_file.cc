// The example file: one runnable example function per operation.
#include "private/model/api/api.h"
#include "private/model/api/example_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::api {
namespace {

// Builds the Go source of an example file: ExampleGoCode renders each operation through Example,
// whose template takes its params declaration from ExampleInput, and then writes the import block
// in front of the result. The examples must be rendered first, because the type lookups on the way
// add to the API's imports set, and the extra service imports are read from it. The byte test here
// marks word boundaries for the code that finds or adds package qualifiers.
bool IsWordByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// Whether the code names the package as a qualifier ("qor." starting a word).
bool NamesPackage(std::string_view code, std::string_view pkg) {
  std::string needle = std::string(pkg) + ".";
  for (size_t at = code.find(needle); at != std::string_view::npos; at = code.find(needle, at + 1)) {
    // For "qor", the text "*qor.String" counts, while "aqor.String" does not and the search moves
    // on by one byte.
    if (at == 0 || !IsWordByte(code[at - 1])) return true;
  }
  return false;
}

}  // namespace

std::string exampleStructType(const Shape& s, std::string_view pkg) {
  std::string elem = s.GoTypeElem();
  if (!s.resolvePkg.empty()) return elem;
  return std::string(pkg) + "." + elem;
}

std::string qualifyExampleTypes(std::string_view typeText, std::string_view pkg) {
  std::string out;
  out.reserve(typeText.size() + 2 * pkg.size());
  for (size_t i = 0; i < typeText.size(); ++i) {
    char c = typeText[i];
    bool startsWord = i == 0 || !IsWordByte(typeText[i - 1]);
    bool afterDot = i > 0 && typeText[i - 1] == '.';
    // Only a capital that starts a word and follows no dot gets the qualifier: with pkg "svc",
    // "map[string]*Item" becomes "map[string]*svc.Item", while "time.Time" and "string" stay as
    // they are.
    if (c >= 'A' && c <= 'Z' && startsWord && !afterDot) {
      out.append(pkg);
      out.push_back('.');
    }
    out.push_back(c);
  }
  return out;
}

std::string API::ExampleGoCode() {
  const std::string pkg = PackageName();
  const std::string root(SDKRootPath);

  // The type lookups record the packages of structures that another package
  // declares; those packages are imported too. The imports set belongs to the
  // file being rendered, so it is restored afterwards.
  std::set<std::string> saved = std::move(imports);
  // A moved-from set has no guaranteed content, so it is emptied before the lookups fill it.
  imports.clear();
  std::string examples;
  std::vector<Operation*> ops = OperationList();
  for (size_t i = 0; i < ops.size(); ++i) {
    if (i) examples += "\n\n";
    examples += ops[i]->Example();
  }
  std::vector<std::string> otherPackages;
  const std::string servicePrefix = root + "/service/";
  for (const std::string& path : imports) {
    // Searching backwards from position 0 makes this a prefix test. The service's own package is
    // left out because the fixed imports below already name it, and Go rejects importing it twice
    // under one name.
    if (path.rfind(servicePrefix, 0) == 0 && path != servicePrefix + pkg) otherPackages.push_back(path);
  }
  imports = std::move(saved);

  std::string out = "import (\n";
  for (const char* path : {"bytes", "fmt", "time"}) out += util::GoQuote(path) + "\n";
  out += "\n";
  for (const std::string& path : {root + "/qor", root + "/qor/session", servicePrefix + pkg}) {
    out += util::GoQuote(path) + "\n";
  }
  for (const std::string& path : otherPackages) out += util::GoQuote(path) + "\n";
  out += ")\n\nvar _ time.Duration\nvar _ bytes.Buffer\n";

  // Keep every fixed import in use, also for services whose examples need
  // fewer packages (none at all without operations).
  if (ops.empty()) out += "var _ = fmt.Println\n";
  if (!NamesPackage(examples, "qor")) out += "var _ = qor.String\n";
  if (ops.empty()) out += "var _ = session.New\nvar _ = " + pkg + ".New\n";

  out += "\n" + examples;
  return out;
}

std::string Operation::Example() const {
  util::TraceFrame frame("operation " + ExportedName);
  util::Printer p;
  p.Emit(R"go(
func Example$S$_$O$() {
	svc := $P$.New(session.New())

	$INPUT$
	resp, err := svc.$O$(params)

	if err != nil {
		// Print the error, cast err to qorerr.Error to get the Code and
		// Message from an error.
		fmt.Println(err.Error())
		return
	}

	// Pretty-print the response data.
	fmt.Println(resp)
}
)go",
         {{"S", API->StructName()}, {"P", API->PackageName()}, {"O", ExportedName}, {"INPUT", ExampleInput()}});
  // Trimming drops the line feeds at both ends of the raw string, so the separator in
  // ExampleGoCode leaves exactly one blank line between functions.
  return std::string(util::TrimSpace(p.str()));
}

std::string Operation::ExampleInput() const {
  const Shape* input = InputRef.Shape;
  if (input == nullptr) {
    InputRef.GoType();
    throw util::Failure("missing shape definition on reference for " + InputRef.GoString());
  }
  // Without members there is nothing to fill in, so params is declared as a nil pointer; both
  // forms must define the name params, which the template passes to the call.
  if (input->MemberRefs.empty()) return "var params *" + exampleStructType(*input, API->PackageName());
  example walker{this, {}};
  return "params := " + walker.traverseAny(input, false, false);
}

}  // namespace smelter::api
