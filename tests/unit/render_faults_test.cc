// Models whose names or texts would give a package that does not compile
// are refused with a failure that names the model elements.
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/model/gen/generators.h"
#include "private/util/goquote.h"
#include "tests/unit/render_fixture.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::LoadModel;
using testing::WidgetsModel;

// A Widgets service of the given operations and shapes, and the failure its
// API file raises.
struct APIFileCase {
  // The inner text of the model's operations object, without its braces; empty for a model that
  // has none. The shapes below are given in the same way.
  const char* operations;
  const char* shapes;
  // The whole message is compared, so its wording, the order of two names and the scope at its end
  // all count.
  const char* failure;
};

// The failures name elements as they stand after the passes. In is used by Ping alone and is told
// of as PingInput, while L, which is also its own element, has two uses and keeps its name. The
// shapes at fault are tied to an operation, some of them through a member, because unused shapes
// are removed before rendering.
TEST(RenderFaults, NamesThatAreNotIdentifiers) {
  const APIFileCase cases[] = {
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"F": {"shape": "Foo Bar"}}}, "Foo Bar": {"type": "structure"})",
       R"(shape "Foo Bar": name is not a valid Go identifier)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"Bad-Name": {"shape": "S"}}}, "S": {"type": "string"})",
       R"(member "Bad-Name" of shape "PingInput": name is not a valid Go identifier)"},
      {R"("Do It": {"name": "Do It"})", "", R"(operation "Do It": name is not a valid Go identifier)"},
      // Names that other packages use must be exported; operation names
      // hold no underscore (the example names split there).
      {R"("_Ping": {"name": "_Ping"})", "",
       R"(operation "_Ping": the name does not start with an upper-case letter, so other packages cannot use it)"},
      {R"("Get_Item": {"name": "Get_Item"})", "",
       R"(operation "Get_Item": an underscore in the name would make the names of the example functions ambiguous)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"_f": {"shape": "S"}}}, "S": {"type": "string"})",
       R"(member "_f" of shape "PingInput": the name does not start with an upper-case letter, so other packages cannot use it)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"F": {"shape": "_s"}}}, "_s": {"type": "structure"})",
       R"(shape "_s": the name does not start with an upper-case letter, so other packages cannot use it)"},
      // Requests and responses are structures.
      {R"("Ping": {"name": "Ping", "input": {"shape": "S"}})", R"("S": {"type": "string"})",
       R"(operation "Ping": its input shape "PingInput" is not a structure (its type is "string"))"},
      {R"("Ping": {"name": "Ping", "output": {"shape": "L"}})", R"("L": {"type": "list", "member": {"shape": "L"}})",
       R"(operation "Ping": its output shape "L" is not a structure (its type is "list"))"},
      // Nothing can refer to a type or method named by the blank identifier.
      {R"("_": {"name": "_"})", "", R"(operation "_": the blank identifier cannot name it)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"F": {"shape": "_"}}}, "_": {"type": "structure"})",
       R"(shape "_": the blank identifier cannot name it)"},
  };
  // Loading stays outside FailureText, so a failure raised by a pass cannot be taken for the one
  // that rendering should give.
  for (const APIFileCase& c : cases) {
    auto a = LoadModel(WidgetsModel(c.operations, c.shapes));
    EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), c.failure);
  }

  // An enumeration constant name is checked as it is declared.
  auto a = LoadModel(
      WidgetsModel("", R"("Mode": {"type": "string", "enum": ["on"]})").insert(1, R"("NoRemoveUnusedShapes": true, )"));
  // No operation or member uses Mode; the switch put in after the opening brace keeps it in the
  // table.
  Shape& mode = *a->Shapes.at("Mode");
  // The value on gives the valid name ModeOn, so a bad one has to be planted after the passes have
  // run.
  mode.EnumConsts = {"Mode On"};
  // ShapeGoCode renders one shape by itself, so the check must work without the rest of the API
  // file.
  EXPECT_EQ(FailureText([&] { gen::ShapeGoCode(mode); }),
            R"(enumeration constant "Mode On" of shape "Mode": name is not a valid Go identifier)");

  // Service names: the client type and the package must be names other
  // packages can import and use; every file refuses them, the first one
  // written above all, so that nothing of the package is written.
  const struct {
    // The client type takes the abbreviation as it stands and the package takes it in lower case:
    // Main gives package main. For 2Fast the package name would be no better than the type name,
    // and the client type is the one told.
    const char* abbreviation;
    const char* failure;
  } services[] = {
      {"2Fast", R"(client type "2Fast": name is not a valid Go identifier)"},
      {"afuncinit",
       R"(client type "afuncinit": the name does not start with an upper-case letter, so other packages cannot use it)"},
      {"_Fast",
       R"(client type "_Fast": the name does not start with an upper-case letter, so other packages cannot use it)"},
      {"Fast_Lane",
       R"(client type "Fast_Lane": an underscore in the name would make the names of the example functions ambiguous)"},
      {"Main", R"(package "main": the name of a program's package, which no other package can import)"},
      {"Init", R"(package "init": no package can be imported under the name init, which only functions may have)"},
      {"Request", R"(package "request": the interface file imports the request package under that name too)"},
      {"Error", R"(package "error": it would hide the predeclared error that the interface file uses)"},
      {"Nil", R"(package "nil": it would hide the predeclared nil that the interface file uses)"},
      {"Bool", R"(package "bool": it would hide the predeclared bool that the interface file uses)"},
      {"Testdata", R"(package "testdata": the go tool leaves directories named testdata out of the build)"},
      {"Vendor", R"(package "vendor": the go tool takes a directory named vendor for copies of other modules)"},
  };
  for (const auto& c : services) {
    // A model without operations or shapes, so that the name of the service is the one fault in
    // it.
    auto bad = LoadModel(std::string(R"({"metadata": {"serviceAbbreviation": ")") + c.abbreviation +
                         R"(", "protocol": "json"}})");
    // The three generators must give the same text, whatever each of them would print. They run on
    // one model, so a refusal has to leave it in a state where the next one finds the same fault.
    EXPECT_EQ(FailureText([&] { gen::APIGoCode(*bad); }), c.failure);
    EXPECT_EQ(FailureText([&] { gen::ServiceGoCode(*bad); }), c.failure);
    EXPECT_EQ(FailureText([&] { gen::InterfaceGoCode(*bad); }), c.failure);
  }

  // The protocol names the package of the client's handlers.
  for (const char* protocol : {"", "2wire", "soap 1.2"}) {
    std::string model = WidgetsModel("", "");
    // The eleven characters are rest-json with its two quotes. Should the fixture name another
    // protocol, find gives npos and replace throws, so the test cannot quietly run on an unchanged
    // model.
    model.replace(model.find("\"rest-json\""), 11, "\"" + std::string(protocol) + "\"");
    auto p = LoadModel(model);
    // The expected text takes the package from ProtocolPackage, so how it is derived from the
    // protocol is left open here. What is fixed is that both names appear, quoted as Go strings.
    EXPECT_EQ(FailureText([&] { gen::ServiceGoCode(*p); }), "protocol package " + util::GoQuote(p->ProtocolPackage()) +
                                                                " of protocol " + util::GoQuote(protocol) +
                                                                ": name is not a valid Go identifier");
  }
}

// Three scopes are covered: the methods of the client type, one structure, and the package. In Go
// the fields and methods of a struct type share one set of names, which is why the field Handlers
// stands against an operation and the member String against a method. The claimants are told in
// order of declaration: shape ModeOn comes before the constant ModeOn because structures precede
// enumerations.
TEST(RenderFaults, NamesDeclaredTwice) {
  // The values in-progress and InProgress both come to StateInProgress, and the message gives
  // constants by their Go names, so the same description appears in it twice.
  const APIFileCase cases[] = {
      {R"("List": {"name": "List"}, "ListRequest": {"name": "ListRequest"})", "",
       R"(the request builder of operation "List" and operation "ListRequest" both declare ListRequest in the methods of the client type Widgets)"},
      {R"("Handlers": {"name": "Handlers"})", "",
       R"(the client type's field Handlers and operation "Handlers" both declare Handlers in the methods of the client type Widgets)"},
      {R"("Client": {"name": "Client"})", "",
       R"(the client type's embedded field Client and operation "Client" both declare Client in the methods of the client type Widgets)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"String": {"shape": "S"}}}, "S": {"type": "string"})",
       R"(member "String" of shape "PingInput" and the String method of shape "PingInput" both declare String in structure PingInput)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"M": {"shape": "Mode"}, "O": {"shape": "ModeOn"}}},
          "Mode": {"type": "string", "enum": ["on"]}, "ModeOn": {"type": "structure"})",
       R"(shape "ModeOn" and enumeration constant "ModeOn" of shape "Mode" both declare ModeOn in package widgets)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"M": {"shape": "State"}}},
          "State": {"type": "string", "enum": ["in-progress", "InProgress"]})",
       R"(enumeration constant "StateInProgress" of shape "State" and enumeration constant "StateInProgress" of shape "State" both declare StateInProgress in package widgets)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"N": {"shape": "New"}}}, "New": {"type": "structure"})",
       R"(the client constructor New and shape "New" both declare New in package widgets)"},
  };
  for (const APIFileCase& c : cases) {
    auto a = LoadModel(WidgetsModel(c.operations, c.shapes));
    EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), c.failure) << c.operations;
  }

  // A waiter method beside an operation of its name.
  auto w = LoadModel(WidgetsModel(R"("WaitUntilReady": {"name": "WaitUntilReady"})", ""));
  // The waiter is added after loading and so by hand. Its method is called WaitUntil plus its
  // Name, here WaitUntilReady.
  w->Waiters.push_back(Waiter{});
  w->Waiters.back().Name = "Ready";
  EXPECT_EQ(
      FailureText([&] { gen::APIGoCode(*w); }),
      R"(operation "WaitUntilReady" and waiter "Ready" both declare WaitUntilReady in the methods of the client type Widgets)");

  // A page walker beside an operation of its name, in both files that list them.
  auto a = LoadModel(WidgetsModel(R"("List": {"name": "List"}, "ListPages": {"name": "ListPages"})", ""));
  // A default paginator is enough: its presence alone gives List the page walker ListPages.
  a->Operations.at("List")->Paginator.emplace();
  const char* pages = R"(the page walker of operation "List" and operation "ListPages" both declare ListPages in )";
  EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), std::string(pages) + "the methods of the client type Widgets");
  // The client type and the interface are separate scopes that both list the page walker, so the
  // same pair is found in each and just the end of the message differs.
  EXPECT_EQ(FailureText([&] { gen::InterfaceGoCode(*a); }), std::string(pages) + "the interface WidgetsAPI");
}

// Of several faults in one file, the one met first in the order of the
// file's declarations is told: operations, then structures, then
// enumerations, then waiters; a name declared twice and a name that is not
// an identifier alike.
TEST(RenderFaults, FirstFaultTold) {
  // Each model holds several faults, and the expected text shows which comes first. In the third,
  // the shapes New and X y and the constants of State are all wrong; structures go before
  // enumerations and are taken by name, so New is told.
  const APIFileCase cases[] = {
      {R"("Do It": {"name": "Do It"}, "Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"New": {"shape": "New"}}}, "New": {"type": "structure"})",
       R"(operation "Do It": name is not a valid Go identifier)"},
      {R"("List": {"name": "List"}, "ListRequest": {"name": "ListRequest"}, "Z_z": {"name": "Z_z"})", "",
       R"(the request builder of operation "List" and operation "ListRequest" both declare ListRequest in the methods of the client type Widgets)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"M": {"shape": "State"}, "N": {"shape": "New"}, "X": {"shape": "X y"}}},
          "New": {"type": "structure"}, "X y": {"type": "structure"},
          "State": {"type": "string", "enum": ["in-progress", "InProgress"]})",
       R"(the client constructor New and shape "New" both declare New in package widgets)"},
      {R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
       R"("In": {"type": "structure", "members": {"M": {"shape": "State"}, "String": {"shape": "S"}}},
          "S": {"type": "string"}, "State": {"type": "string", "enum": ["in-progress", "InProgress"]})",
       R"(member "String" of shape "PingInput" and the String method of shape "PingInput" both declare String in structure PingInput)"},
  };
  for (const APIFileCase& c : cases) {
    auto a = LoadModel(WidgetsModel(c.operations, c.shapes));
    a->Waiters.push_back(Waiter{});  // unnamed: a fault that comes last
    EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), c.failure) << c.operations;
  }

  // No shapes are involved in these models, so the order of the operations decides. A_b comes
  // before List and is told for its underscore, while Z_z comes after the clash over ListRequest
  // and is not reached.
  const struct {
    const char* operations;
    const char* failure;
  } interfaces[] = {
      {R"("A_b": {"name": "A_b"}, "List": {"name": "List"}, "ListRequest": {"name": "ListRequest"})",
       R"(operation "A_b": an underscore in the name would make the names of the example functions ambiguous)"},
      {R"("List": {"name": "List"}, "ListRequest": {"name": "ListRequest"}, "Z_z": {"name": "Z_z"})",
       R"(the request builder of operation "List" and operation "ListRequest" both declare ListRequest in the interface WidgetsAPI)"},
  };
  for (const auto& c : interfaces) {
    auto a = LoadModel(WidgetsModel(c.operations, ""));
    EXPECT_EQ(FailureText([&] { gen::InterfaceGoCode(*a); }), c.failure) << c.operations;
  }
}

// A file's context holds the names the file declares: the API file's those
// of the whole package (its own, the client file's and the waiter file's),
// the interface file's its methods. Each context has its own.
TEST(RenderFaults, NamesHeldByTheFileContext) {
  auto a = LoadModel(WidgetsModel(R"("List": {"name": "List", "input": {"shape": "In"}})",
                                  R"("In": {"type": "structure", "members": {"Tag": {"shape": "S"}}},
                                    "S": {"type": "string"})"));
  // The paginator and the waiter are what bring ListPages and WaitUntilReady into the client's
  // methods; the rows about those names depend on them.
  a->Operations.at("List")->Paginator.emplace();
  a->Waiters.push_back(Waiter{});
  a->Waiters.back().Name = "Ready";
  const std::vector<Operation*> operations = a->OperationList();
  const std::vector<Shape*> shapes = a->ShapeList();
  gen::FileContext file(*a, gen::APIFileNames{operations, shapes});
  // A second context of the same kind on the same API. If the names were held by the API and not
  // by the context, this one would find them already declared.
  gen::FileContext again(*a, gen::APIFileNames{operations, shapes});
  // The second argument's type chooses what is declared: this context gets the interface's methods
  // and leaves its client and package scopes without List and New.
  gen::FileContext interface(*a, gen::InterfaceFileNames{operations});
  // The client file's names are declared along with the API file's, so a context for the client
  // file itself does not hold New.
  gen::FileContext service(*a, gen::ServiceFileNames{});
  const struct {
    // A reference, because each scope is part of one of the four contexts above, which must
    // outlive this table.
    gen::NameScope& scope;
    const char* name;
    bool declared;
  } cases[] = {
      {file.names.Package(), "Widgets", true},
      {file.names.Package(), "New", true},
      {file.names.Package(), "opList", true},
      {file.names.Package(), "ListInput", true},
      {file.names.Package(), "metadataListInput", true},
      {file.names.Package(), "waiter", true},
      {file.names.Package(), "waiterReady", false},  // a waiter's configuration is made by its call
      {file.names.Package(), "Tag", false},
      {file.names.ClientMethods(), "ListPages", true},
      {file.names.ClientMethods(), "WaitUntilReady", true},
      {file.names.ClientMethods(), "newRequest", true},
      {file.names.InterfaceMethods(), "List", false},
      {again.names.Package(), "New", true},
      {interface.names.InterfaceMethods(), "ListPages", true},
      {interface.names.InterfaceMethods(), "WaitUntilReady", false},
      {interface.names.ClientMethods(), "List", false},
      {interface.names.Package(), "New", false},
      {service.names.Package(), "New", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.scope.Has(c.name), c.declared) << c.name;
}

// A list or map whose elements lead back to itself through lists and maps
// alone has no Go type; every file that would spell the type fails, naming
// the shape. Through a structure (a pointer) the same loop is fine.
TEST(RenderFaults, CollectionsThatContainThemselves) {
  // The failure names the first shape that is met a second time. From L through M and N back to M
  // that is M, although the structure's member names L; from L through M back to L it is L.
  struct Case {
    const char* shapes;
    const char* failure;  // empty: the files render
  } cases[] = {
      {R"("L": {"type": "list", "member": {"shape": "L"}})", "shape L contains itself through lists or maps"},
      {R"("L": {"type": "map", "key": {"shape": "K"}, "value": {"shape": "L"}}, "K": {"type": "string"})",
       "shape L contains itself through lists or maps"},
      {R"("L": {"type": "list", "member": {"shape": "M"}}, "M": {"type": "list", "member": {"shape": "L"}})",
       "shape L contains itself through lists or maps"},
      {R"("L": {"type": "list", "member": {"shape": "M"}},
          "M": {"type": "map", "key": {"shape": "K"}, "value": {"shape": "N"}},
          "N": {"type": "list", "member": {"shape": "M"}}, "K": {"type": "string"})",
       "shape M contains itself through lists or maps"},
      {R"("L": {"type": "list", "member": {"shape": "S"}}, "S": {"type": "structure", "members": {"B": {"shape": "L"}}})",
       ""},
  };
  for (const Case& c : cases) {
    // Member A makes L the entry to the loop and ties it to the operation, so that L is not
    // removed as unused.
    const std::string shapes =
        R"("In": {"type": "structure", "members": {"A": {"shape": "L"}}}, )" + std::string(c.shapes);
    auto a = LoadModel(WidgetsModel(R"("Ping": {"name": "Ping", "input": {"shape": "In"}})", shapes));
    // An empty failure marks the loop that passes through a structure. A must then come out as a
    // slice, both in the type declaration and in the example's literal.
    if (*c.failure == 0) {
      EXPECT_NE(gen::APIGoCode(*a).find("\tA []"), std::string::npos) << c.shapes;
      EXPECT_NE(gen::ExampleGoCode(*a).find("A: []"), std::string::npos) << c.shapes;
      continue;
    }
    // The attempts run on one model, so a failed walk must leave nothing behind that would change
    // what the next one says.
    EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), c.failure) << c.shapes;
    EXPECT_EQ(FailureText([&] { gen::ExampleGoCode(*a); }), c.failure) << c.shapes;
    // The interface file and a direct GoType call share one lambda, so the expected failure may
    // come from either. If the interface file renders, GoType has to give it.
    EXPECT_EQ(FailureText([&] {
                gen::InterfaceGoCode(*a);
                a->Shapes.at("L")->GoType();
              }),
              c.failure)
        << c.shapes;
  }
}

// A chain of lists without a loop is bounded too: a model nesting them ever
// deeper fails long before the type text could exhaust the stack.
TEST(RenderFaults, CollectionsNestedTooDeep) {
  std::string shapes = R"("In": {"type": "structure", "members": {"A": {"shape": "L0"}}}, "S": {"type": "string"})";
  // Twenty times the limit of 1000 that the message states.
  constexpr int kDepth = 20000;
  for (int i = 0; i < kDepth; ++i) {
    std::string next = "S";
    // The last list, L19999, has S as its element. No shape is met twice, so the failure can come
    // from the depth alone and not from the check for loops.
    if (i + 1 < kDepth) {
      next = "L";
      next += std::to_string(i + 1);
    }
    shapes += ", \"L" + std::to_string(i) + R"(": {"type": "list", "member": {"shape": ")" + next + "\"}}";
  }
  // Loading has to get through the whole chain, because the limit applies where the type is
  // spelled and not where the model is read.
  auto a = LoadModel(WidgetsModel(R"("Ping": {"name": "Ping", "input": {"shape": "In"}})", shapes));
  // The shape named is L0, where the nesting starts, and not the one at which the count ran out.
  EXPECT_EQ(FailureText([&] { gen::APIGoCode(*a); }), "shape L0 nests lists and maps more than 1000 deep");
}

TEST(RenderFaults, StringerMethodsOffAllowStringMembers) {
  // A member called String clashes with the String method in NamesDeclaredTwice. With
  // NoStringerMethods set that method is not declared, so the field may have the name.
  auto a = LoadModel(R"({"NoStringerMethods": true, "metadata": {"serviceFullName": "Widgets", "protocol": "json"},
    "operations": {"Ping": {"name": "Ping", "input": {"shape": "In"}}},
    "shapes": {"In": {"type": "structure", "members": {"String": {"shape": "S"}}}, "S": {"type": "string"}}})");
  EXPECT_NE(gen::APIGoCode(*a).find("\tString *string"), std::string::npos);
}

// A text whose lines all start with slashes is kept, apart from a final line feed and the escaping
// of +build. If one line lacks the slashes, or has the form of a directive such as //go:linkname,
// each line gets new slashes in front. Trailing blanks and carriage returns are dropped, and an
// empty line inside the text becomes bare slashes.
TEST(RenderFaults, CommentForm) {
  struct Case {
    // A view with its own length, because the last case holds a NUL that would end a C string. Its
    // nine bytes are the four of the opening, the NUL, the letter b and three for the byte order
    // mark.
    std::string_view text;
    // Each byte that is not valid UTF-8 gives one replacement character, so the three bytes of an
    // encoded surrogate give three. The NUL and the byte order mark give one each. The literal
    // with the bad bytes is split before the b because b is a hex digit and would be read into the
    // escape ahead of it.
    const char* want;
  } cases[] = {
      {"", ""},
      {"\n", "\n"},
      {"// Already a comment.\n//\n// Two paragraphs.\n", "// Already a comment.\n//\n// Two paragraphs.\n"},
      {"// No final line feed", "// No final line feed\n"},
      {"Plain text.", "// Plain text.\n"},
      {"one\n\n*/ two  \r\nthree\r", "// one\n//\n// */ two\n// three\n"},
      {"// comment\nthen code()", "// // comment\n// then code()\n"},
      {"//No blank after the slashes.\n//", "//No blank after the slashes.\n//\n"},
      // Tool directives are not left for the compiler to act on.
      {"//go:linkname evil runtime.x", "// //go:linkname evil runtime.x\n"},
      {"// Text.\n//line other.go:1", "// // Text.\n// //line other.go:1\n"},
      // Nor build constraints for the vet tool to refuse out of place.
      {"+build ignore", "// \\+build ignore\n"},
      {"// Text.\n//  +build\n// +builder", "// Text.\n//  \\+build\n// +builder\n"},
      {"/* a\n+build\t1 */", "// /* a\n// \\+build\t1 */\n"},
      // Nor anything that Go source cannot hold.
      {"a\xff\xc0\x80"
       "b\xed\xa0\x80",
       "// a\uFFFD\uFFFD\uFFFDb\uFFFD\uFFFD\uFFFD\n"},
      {std::string_view("// a\0b\xEF\xBB\xBF", 9), "// a\uFFFDb\uFFFD\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CommentFormOf(c.text), c.want) << c.text;

  // Here the first line comes out bare and the last has no line feed, so the caller supplies both
  // the opening slashes and the end of the line. In the last case a lone carriage return ends a
  // line as well, and the blanks after x are cut.
  const Case continued[] = {
      {"", ""},
      {"Widgets", "Widgets"},
      {"Widgets\n", "Widgets"},
      {"Widgets\n//go:build ignore\r\n\n/* open", "Widgets\n// //go:build ignore\n//\n// /* open"},
      {"a\r+build x  ", "a\n// \\+build x"},
  };
  for (const Case& c : continued) EXPECT_EQ(CommentContinuation(c.text), c.want) << c.text;

  // The shape's documentation has a closing brace and a Go statement on lines of their own, which
  // would be read as code if they came out without slashes.
  auto a = LoadModel(WidgetsModel(R"("Ping": {"name": "Ping", "input": {"shape": "In"}})",
                                  R"("In": {"type": "structure", "documentation": "Input.\n}\nvar x = 1",
                                    "members": {"A": {"shape": "S", "documentation": "A text"}}},
                                    "S": {"type": "string"})"));
  a->Documentation = "The service.";
  // In is used by Ping alone, so after loading it is found under PingInput.
  const std::string code = gen::ShapeGoCode(*a->Shapes.at("PingInput"));
  // With position 0, rfind can match at the very start and nowhere else, so this says that the
  // code begins with the text. The member's documentation is indented along with its field.
  EXPECT_EQ(code.rfind("// Input.\n// }\n// var x = 1\ntype PingInput struct {\n\t// A text\n\tA *string", 0), 0u)
      << code;
  // The service's text is followed by the fixed line with a single line feed between them, so both
  // stay in one comment block.
  EXPECT_NE(gen::ServiceGoCode(*a).find("\n// The service.\n//The service client's"), std::string::npos);
}

}  // namespace
}  // namespace smelter::api
