// Attaching the documentation file: where each text lands, the fallback
// service comment, and the failures of a bad file.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::api {
namespace {

using testing::FailureText;

// Attaches a small model in a scratch directory before each test, writes a documentation file
// beside it and checks which comment texts AttachDocs leaves on the service, operations, shapes
// and members. The model is attached but not set up, so shapes still have the names the model
// gives them, and the documentation's keys are matched against those. Failing files are checked
// both for their message and for having changed nothing. One test goes on through Setup to the
// generated service code.
class AttachDocsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path();
    Write("api-2.json", R"({
      "metadata": {"serviceFullName": "Foo Service", "protocol": "json"},
      "operations": {"ListThings": {"name": "ListThings", "input": {"shape": "ListThingsRequest"}}},
      "shapes": {
        "ListThingsRequest": {"type": "structure", "members": {"Limit": {"shape": "Count"}, "Next": {"shape": "Token"}}},
        "Count": {"type": "integer"},
        "Token": {"type": "string"}
      }})");
    api_.Attach((dir_ / "api-2.json").string());
  }

  // Creates the file or replaces one of the same name, which lets a loop reuse "docs-2.json". The
  // stream is a temporary and is closed before the path is returned, so callers can read the file
  // at once.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  ScratchDir scratch_;
  std::filesystem::path dir_;
  API api_;
};

TEST_F(AttachDocsTest, AttachesEveryKindOfText) {
  // A key under "refs" has the form Structure$Member, and its text goes to that member, not to the
  // shape whose entry holds it. Targets that do not exist (NoSuchOperation, Missing$Limit, a key
  // without "$") are skipped without a failure.
  api_.AttachDocs(Write("docs-2.json", R"({
    "version": "2.0",
    "service": "<p>The Foo service.</p>",
    "operations": {"ListThings": "<p>Lists things.</p>", "NoSuchOperation": "ignored"},
    "shapes": {
      "Count": {"base": "A count.", "refs": {"ListThingsRequest$Limit": "The most to list.",
                                             "ListThingsRequest$Next$extra": "Where to go on.",
                                             "Count": "no member named", "Missing$Limit": "no such structure"}},
      "Token": {"refs": {}},
      "NotAShape": {"base": "lost", "refs": {"ListThingsRequest$Next": ""}}
    }})"));
  EXPECT_EQ(api_.Documentation, "// The Foo service.\n");
  EXPECT_EQ(api_.Operations.at("ListThings")->Documentation, "// Lists things.\n");
  EXPECT_EQ(api_.Shapes.at("Count")->Documentation, "// A count.\n");
  EXPECT_EQ(api_.Shapes.at("Token")->Documentation, "\n");  // an entry without "base"
  const Shape& req = *api_.Shapes.at("ListThingsRequest");
  // A shape with no entry keeps an empty string, unlike Token above, whose entry without a text
  // gives a lone line feed.
  EXPECT_EQ(req.Documentation, "");
  EXPECT_EQ(req.MemberRefs.at("Limit")->Documentation, "// The most to list.\n");
  // More than one "$": the first two pieces count; the empty text under
  // NotAShape does not overwrite it.
  EXPECT_EQ(req.MemberRefs.at("Next")->Documentation, "// Where to go on.\n");
}

// Without a "service" text the comment is built from the metadata: "Foo Service" loses its blank
// to become the client name FooService, and appears unchanged in the sentence.
TEST_F(AttachDocsTest, FallbackServiceComment) {
  api_.AttachDocs(Write("docs-2.json", R"({"operations": {}})"));
  EXPECT_EQ(api_.Documentation, "// FooService is a client for Foo Service.\n");
}

// A name over several lines continues the comment, in the service file's
// comment as in the package comments: each further line is a comment line.
TEST_F(AttachDocsTest, FallbackServiceCommentOfNamesOverSeveralLines) {
  // In these raw strings \n and \r are JSON escapes, so the names hold real line ends once parsed.
  // The client name drops everything but letters and digits, joining the lines. The second case
  // shows that the abbreviation is preferred to the full name, that the carriage return
  // disappears, and that a line starting with "+build" gets a backslash in front.
  struct Case {
    const char* metadata;
    const char* comment;
  } cases[] = {
      {R"("serviceFullName": "Gadgets\nfunc init() {}\n//go:build ignore")",
       "// Gadgetsfuncinitgobuildignore is a client for Gadgets\n// func init() {}\n// //go:build ignore.\n"},
      {R"("serviceFullName": "Gadget Works", "serviceAbbreviation": "Gadgets\r\n+build ignore\n*/")",
       "// Gadgetsbuildignore is a client for Gadgets\n// \\+build ignore\n// */.\n"},
  };
  for (const Case& c : cases) {
    API a;
    a.Attach(Write("api-2.json", std::string(R"({"metadata": {"protocol": "json", )") + c.metadata + "}}"));
    // An empty object has no service text, which forces the fallback.
    a.AttachDocs(Write("docs-2.json", "{}"));
    EXPECT_EQ(a.Documentation, c.comment) << c.metadata;
    a.Setup();
    const std::string code = gen::ServiceGoCode(a);
    // The comment must start on a new line and be followed directly by another comment line, so no
    // part of the name can end up as code between them.
    EXPECT_NE(code.find(std::string("\n") + c.comment + "//"), std::string::npos) << code;
  }
}

// The choice of the fallback looks at the text before cleaning. This one is present, so it counts
// as given although nothing remains of it but the line feed.
TEST_F(AttachDocsTest, MarkupOnlyServiceTextGetsNoFallback) {
  api_.AttachDocs(Write("docs-2.json", R"({"service": "<p></p> <br/>"})"));
  EXPECT_EQ(api_.Documentation, "\n");
}

TEST_F(AttachDocsTest, KeysIgnoreLetterCase) {
  api_.AttachDocs(Write("docs-2.json", R"({"SERVICE": "Upper.", "Operations": {"ListThings": "Op."}})"));
  EXPECT_EQ(api_.Documentation, "// Upper.\n");
  EXPECT_EQ(api_.Operations.at("ListThings")->Documentation, "// Op.\n");
}

TEST_F(AttachDocsTest, BadFilesRaiseAndAttachNothing) {
  // The failure is what follows the path in the message. Syntax errors carry line and column, as
  // in 1:18 for a text of 17 characters that ends too early; errors of type name the field, and
  // the entry where there is one, but no position.
  struct Case {
    const char* json;
    const char* failure;
  } cases[] = {
      {R"({"service": "x", )", ":1:18: json: unexpected end of JSON input"},
      {"{\n  \"service\": 'x'}", ":2:14: json: invalid character '\\'' looking for beginning of value"},
      {R"({"service": 2, "operations": {"ListThings": "x"}})",
       ": json: cannot unmarshal number 2 into field apiDocumentation.service of type string"},
      {R"({"operations": {"ListThings": "x"}, "shapes": {"Count": "text"}})",
       ": entry Count: json: cannot unmarshal string into field shapeDocumentation of type object"},
      {R"({"shapes": {"Count": {"refs": {"ListThingsRequest$Limit": true}}}})",
       ": entry Count.ListThingsRequest$Limit: json: cannot unmarshal bool into field shapeDocumentation.refs of "
       "type string"},
      {R"({"operations": {"ListThings": ["x"]}})",
       ": entry ListThings: json: cannot unmarshal array into field apiDocumentation.operations of type string"},
      {R"(["service"])", ": json: cannot unmarshal array into field apiDocumentation of type object"},
  };
  // All cases share api_, so a text attached by one bad file would also show up in the next.
  // Several cases hold a valid operation text beside the bad value, so the whole file has to be
  // checked before anything is attached.
  for (const Case& c : cases) {
    std::string path = Write("docs-2.json", c.json);
    std::string text = FailureText([&] { api_.AttachDocs(path); });
    EXPECT_EQ(text, path + c.failure) << c.json;
    EXPECT_EQ(api_.Documentation, "") << c.json;
    EXPECT_EQ(api_.Operations.at("ListThings")->Documentation, "") << c.json;
  }
}

TEST_F(AttachDocsTest, MissingFileRaisesTheOpenError) {
  std::string path = (dir_ / "nope.json").string();
  EXPECT_EQ(FailureText([&] { api_.AttachDocs(path); }), "open " + path + ": no such file or directory");
}

}  // namespace
}  // namespace smelter::api
