// Structure and enumeration declarations.
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/render_model.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::GoDecls;
using testing::HandModel;

// Both sides go through GoDecls, so what is compared is its result for each text. Members are
// added as Zeta, alpha, Beta and expected as Beta, Zeta, alpha: upper case sorts before lower.
// Zeta has a text on its reference and another on its shape, and the reference's wins.
TEST(RenderDecl, Structure) {
  HandModel m;
  Shape* s = m.Add("Widget", "structure");
  s->Documentation = "// A widget.\n";
  s->Required = {"Beta"};
  Shape* str = m.Add("Str", "string");
  str->Documentation = "// Shape text.\n";
  m.Member(s, "Zeta", str).Documentation = "// Own text.\n";
  m.Member(s, "alpha", m.Add("Num", "integer"));
  m.Member(s, "Beta", m.Add("Plain", "string"));
  EXPECT_EQ(GoDecls(gen::ShapeGoCode(*s)), GoDecls(R"go(// A widget.
type Widget struct {
	Beta *string `type:"string" required:"true"`

	// Own text.
	Zeta *string `type:"string"`

	alpha *int64 `type:"integer"`

	metadataWidget `json:"-" xml:"-"`
}

type metadataWidget struct {
	SDKShapeTraits bool `type:"structure"`
}

// String returns the string representation
func (s Widget) String() string {
	return qorutil.Prettify(s)
}

// GoString returns the string representation
func (s Widget) GoString() string {
	return s.String()
}
)go"));
  // With an empty own text, the member's shape text is used.
  s->MemberRefs.at("Zeta")->Documentation.clear();
  // Clearing the text after the first render shows that the fallback to the shape's text is chosen
  // while rendering.
  EXPECT_NE(gen::ShapeGoCode(*s).find("\t// Shape text.\n\tZeta *string"), std::string::npos);
}

TEST(RenderDecl, EmptyStructureWithoutStringers) {
  HandModel m;
  m.api.NoStringerMethods = true;
  Shape* s = m.Add("Empty", "structure");
  // Payload lands in the metadata struct's tag as written, although the structure has no member
  // Body.
  s->Payload = "Body";
  EXPECT_EQ(GoDecls(gen::ShapeGoCode(*s)), GoDecls(R"go(type Empty struct {
	metadataEmpty `json:"-" xml:"-"`
}

type metadataEmpty struct {
	SDKShapeTraits bool `type:"structure" payload:"Body"`
}
)go"));
}

TEST(RenderDecl, StreamingPayloadMember) {
  HandModel m;
  Shape* s = m.Add("GetThingOutput", "structure");
  s->Payload = "Body";
  ShapeRef user;  // the one registered reference
  m.Link(user, s);
  Shape* blob = m.Add("Stream", "blob");
  blob->Streaming = true;
  m.Member(s, "Body", blob);
  ImportSet imports;
  EXPECT_NE(gen::ShapeGoCode(*s, &imports).find("\tBody io.ReadCloser `type:\"blob\"`\n"), std::string::npos);
  EXPECT_EQ(imports.count("io"), 1u);
}

TEST(RenderDecl, Enumeration) {
  HandModel m;
  Shape* e = m.Add("Mode", "string");
  e->Documentation = "// Modes.\n";
  // Values and constants pair by index. The second value is a, one backslash, b, and has to come
  // out with the backslash doubled, as in a Go string literal.
  e->Enum = {"say \"hi\"", "a\\b"};
  e->EnumConsts = {"ModeSayHi", "ModeAB"};
  // Constant names of one length keep the text free of alignment.
  e->EnumConsts[1] = "ModeAbBa0";
  EXPECT_EQ(GoDecls(gen::ShapeGoCode(*e)), GoDecls(R"go(// Modes.
const (
	// @enum Mode
	ModeSayHi = "say \"hi\""
	// @enum Mode
	ModeAbBa0 = "a\\b"
)
)go"));
}

TEST(RenderDecl, Failures) {
  HandModel m;
  Shape* list = m.Add("Items", "list");
  EXPECT_EQ(FailureText([&] { gen::ShapeGoCode(*list); }), "Cannot generate toplevel shape for list");
  Shape* plain = m.Add("Plain", "string");
  // Having no enum values is what separates this string from Mode in the Enumeration test, which
  // does get a declaration.
  EXPECT_FALSE(plain->IsEnum());
  EXPECT_EQ(FailureText([&] { gen::ShapeGoCode(*plain); }), "Cannot generate toplevel shape for string");

  Shape* s = m.Add("Broken", "structure");
  // Built by hand to hold a shape name with no shape linked to it.
  auto ref = std::make_unique<ShapeRef>();
  ref->ShapeName = "Nowhere";
  s->MemberRefs["Lost"] = std::move(ref);
  // rfind with position 0 finds only a match at the start, so the rest of the reference's text is
  // left open.
  EXPECT_EQ(
      FailureText([&] { gen::ShapeGoCode(*s); }).rfind("missing shape definition on reference for api.ShapeRef{", 0),
      0u);

  // A member slot without a reference record fails the same way.
  Shape* hollow = m.Add("Hollow", "structure");
  // The slot holds a null pointer, so the renderer has to test it before reading a shape through
  // it.
  hollow->MemberRefs["Gone"] = nullptr;
  EXPECT_EQ(FailureText([&] {
              gen::ShapeGoCode(*hollow);
            }).rfind("missing shape definition on reference for api.ShapeRef{", 0),
            0u);
}

}  // namespace
}  // namespace smelter::api
