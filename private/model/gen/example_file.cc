// The example file: one runnable example function per operation.
#include "private/model/gen/example_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

bool IsWordByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}

// The end of the literal that opens at code[i] (a quote, backquote or
// apostrophe): the index after its closing delimiter, or the end of the code.
size_t SkipLiteral(std::string_view code, size_t i) {
  const char close = code[i];
  for (++i; i < code.size(); ++i) {
    if (code[i] == close) return i + 1;
    if (close == '`') continue;
    if (code[i] == '\n') return i;  // unterminated: ends with its line
    if (code[i] == '\\') ++i;       // an escape takes the next byte along
  }
  return code.size();
}

}  // namespace

bool UsesPackage(std::string_view code, std::string_view pkg) {
  size_t i = 0;
  char previous = 0;  // the last byte outside comments and blanks
  while (i < code.size()) {
    char c = code[i];
    if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
      size_t nl = code.find('\n', i);
      i = nl == std::string_view::npos ? code.size() : nl;
    } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
      size_t end = code.find("*/", i + 2);
      i = end == std::string_view::npos ? code.size() : end + 2;
    } else if (c == '"' || c == '`' || c == '\'') {
      i = SkipLiteral(code, i);
      previous = c;
    } else if (IsWordByte(c)) {
      size_t start = i;
      while (i < code.size() && IsWordByte(code[i])) ++i;
      if (code.substr(start, i - start) == pkg && previous != '.') {
        size_t next = i;
        while (next < code.size() && (code[next] == ' ' || code[next] == '\t' || code[next] == '\n')) ++next;
        if (next < code.size() && code[next] == '.') return true;
      }
      previous = code[i - 1];
    } else {
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') previous = c;
      ++i;
    }
  }
  return false;
}

std::string ExamplePackageName(const API& a) {
  static constexpr std::string_view kTaken[] = {
      "bytes", "fmt", "time",   "qor",  "session",  // the file's fixed imports
      "svc",                                        // declared before the input is written
      "byte",  "nil", "string", "true",             // predeclared names the examples use
  };
  std::string pkg = a.PackageName();
  for (std::string_view taken : kTaken) {
    if (pkg == taken) return pkg + "svc";
  }
  return pkg;
}

std::string ExampleStructType(const Shape& s, std::string_view pkg, ImportSet* imports) {
  std::string elem = s.GoTypeElem(imports);
  if (!s.resolvePkg.empty()) return elem;
  return std::string(pkg) + "." + elem;
}

std::string QualifyExampleTypes(std::string_view typeText, std::string_view pkg) {
  std::string out;
  out.reserve(typeText.size() + 2 * pkg.size());
  for (size_t i = 0; i < typeText.size(); ++i) {
    char c = typeText[i];
    bool startsWord = i == 0 || !IsWordByte(typeText[i - 1]);
    bool afterDot = i > 0 && typeText[i - 1] == '.';
    if (c >= 'A' && c <= 'Z' && startsWord && !afterDot) {
      out.append(pkg);
      out.push_back('.');
    }
    out.push_back(c);
  }
  return out;
}

namespace {

std::string ExampleFunction(const Operation& op, ImportSet* imports);

}  // namespace

std::string ExampleGoCode(const API& a) {
  const std::string pkg = a.PackageName();
  const std::string root(api::kSDKRootPath);

  // The type lookups record the packages of structures that another package
  // declares; those packages are imported too.
  FileContext f(a, NoOwnNames{});
  std::string examples;
  std::vector<Operation*> ops = a.OperationList();
  for (size_t i = 0; i < ops.size(); ++i) {
    if (i) examples += "\n\n";
    examples += ExampleFunction(*ops[i], &f.imports);
  }
  std::vector<std::string> otherPackages;
  const std::string servicePrefix = root + "/service/";
  for (const std::string& path : f.imports) {
    if (path.rfind(servicePrefix, 0) == 0 && path != servicePrefix + pkg) otherPackages.push_back(path);
  }

  // The service package goes under another name where its own would clash
  // with a name the examples use.
  const std::string name = ExamplePackageName(a);
  const std::string alias = name == pkg ? "" : name + " ";
  std::string out = "import (\n";
  auto line = [&out](std::string_view prefix, const std::string& path) {
    out.append(prefix);
    out += util::GoQuote(path);
    out += '\n';
  };
  for (const char* path : {"bytes", "fmt", "time"}) line("", path);
  out += '\n';
  line("", root + "/qor");
  line("", root + "/qor/session");
  line(alias, servicePrefix + pkg);
  for (const std::string& path : otherPackages) line("", path);
  out += ")\n\nvar _ time.Duration\nvar _ bytes.Buffer\n";

  // Keep in use every fixed import that the examples leave unused (all of
  // them for a service without operations).
  const std::pair<std::string, const char*> guards[] = {
      {"fmt", "Println"}, {"qor", "String"}, {"session", "New"}, {name, "New"}};
  for (const auto& [package, member] : guards) {
    if (!UsesPackage(examples, package)) out += "var _ = " + package + "." + member + "\n";
  }

  out += "\n" + examples;
  return out;
}

namespace {

std::string ExampleFunction(const Operation& op, ImportSet* imports) {
  util::TraceFrame frame("operation " + op.ExportedName);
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
         {{"S", op.API->StructName()},
          {"P", ExamplePackageName(*op.API)},
          {"O", op.ExportedName},
          {"INPUT", ExampleInput(op, imports)}});
  return std::string(util::TrimSpace(p.Str()));
}

}  // namespace

std::string ExampleInput(const Operation& op, ImportSet* imports) {
  const Shape* input = op.InputRef.Shape;
  if (input == nullptr) {
    op.InputRef.GoType();
    throw util::Failure("missing shape definition on reference for " + op.InputRef.GoString()).At(op.InputRef.ShapeAt);
  }
  if (input->MemberRefs.empty()) {
    return "var params *" + ExampleStructType(*input, ExamplePackageName(*op.API), imports);
  }
  ExampleWalker walker{&op, {}, imports};
  return "params := " + walker.TraverseAny(input, false, false);
}

}  // namespace smelter::gen
