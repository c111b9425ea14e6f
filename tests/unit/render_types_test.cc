// Type mapping: type texts, the imports they record, element types, the
// streaming payload rule and the failures.
#include <set>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/render_model.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::HandModel;
using Imports = std::set<std::string>;

// Checks the Go type text that shapes and references produce, and the import paths recorded on the
// way. Container shapes are linked to their element shapes through MemberRef or ValueRef, so the
// text and imports of a list or map build on those of its element. The import set is an optional
// out parameter: a call adds to it, and a test that reuses one clears it when the next call must
// show its own effect. The later tests cover failures and the separate rule that gives a streaming
// payload a reader type.
const std::string kTabulon = std::string(kSDKRootPath) + "/service/tabulon";

TEST(RenderTypes, ScalarsListsAndMaps) {
  struct Case {
    const char* type;
    const char* text;
  } cases[] = {
      {"string", "*string"}, {"character", "*string"}, {"blob", "[]byte"},
      {"boolean", "*bool"},  {"integer", "*int64"},    {"long", "*int64"},
      {"float", "*float64"}, {"double", "*float64"},   {"timestamp", "*time.Time"},
  };
  // Among these types blob is the only one whose text has no pointer.
  for (const Case& c : cases) {
    HandModel m;
    EXPECT_EQ(m.Add("S", c.type)->GoType(), c.text) << c.type;
  }

  HandModel m;
  Shape* ts = m.Add("Stamp", "timestamp");
  Shape* stamps = m.Add("Stamps", "list");
  m.Link(stamps->MemberRef, ts);
  Imports imports;
  // The list needs no import itself; "time" is recorded for its timestamp element.
  EXPECT_EQ(stamps->GoType(&imports), "[]*time.Time");
  EXPECT_EQ(imports, (Imports{"time"}));
  EXPECT_EQ(stamps->GoType(), "[]*time.Time");  // the same text, nothing recorded

  Shape* tag = m.Add("Tag", "structure");
  Shape* tags = m.Add("TagMap", "map");
  // KeyRef is never linked here, and the key type still comes out as string.
  m.Link(tags->ValueRef, tag);
  EXPECT_EQ(tags->GoType(), "map[string]*Tag");
  EXPECT_EQ(tags->GoTypeWithPkgName(), "map[string]*Tag");

  Shape* strings = m.Add("Strings", "list");
  m.Link(strings->MemberRef, m.Add("Str", "string"));
  Shape* nested = m.Add("Nested", "list");
  m.Link(nested->MemberRef, strings);
  // Each list adds one [] in front of its member's text: *string, then []*string, then
  // [][]*string.
  EXPECT_EQ(nested->GoType(), "[][]*string");
  Shape* ints = m.Add("Ints", "list");
  m.Link(ints->MemberRef, m.Add("Int", "integer"));
  Shape* mapOfLists = m.Add("MapOfLists", "map");
  m.Link(mapOfLists->ValueRef, ints);
  EXPECT_EQ(mapOfLists->GoType(), "map[string][]*int64");

  Shape* enumShape = m.Add("Status", "string");
  // Enum values do not change the type, which stays a plain string pointer.
  enumShape->Enum = {"on"};
  EXPECT_EQ(enumShape->GoType(), "*string");
}

TEST(RenderTypes, QualifiedStructures) {
  HandModel m;
  Shape* in = m.Add("FooInput", "structure");
  Imports imports;
  EXPECT_EQ(in->GoType(&imports), "*FooInput");
  // The model's own package name is put in front, but no import is recorded for it, as the check
  // on the empty set below confirms.
  EXPECT_EQ(in->GoTypeWithPkgName(&imports), "*widgets.FooInput");
  EXPECT_TRUE(imports.empty());

  Shape* items = m.Add("Items", "list");
  m.Link(items->MemberRef, m.Add("Item", "structure"));
  // Only a structure asked for directly gets its own package name; as a list element it stays
  // unqualified, like the map value in the test above.
  EXPECT_EQ(items->GoTypeWithPkgName(), "[]*Item");

  Shape* resolved = m.Add("Row", "structure");
  // The trailing slash does not disturb the package name, still tabulon, while the import set
  // keeps the path exactly as given, slash included.
  resolved->resolvePkg = kTabulon + "/";
  EXPECT_EQ(resolved->GoType(&imports), "*tabulon.Row");
  EXPECT_EQ(imports, (Imports{kTabulon + "/"}));
  imports.clear();
  EXPECT_EQ(resolved->GoTypeWithPkgName(&imports), "*tabulon.Row");
  EXPECT_EQ(imports, (Imports{kTabulon + "/"}));
  imports.clear();
  // Dropping the pointer does not drop the qualifier or the import.
  EXPECT_EQ(resolved->GoTypeElem(&imports), "tabulon.Row");
  EXPECT_EQ(imports, (Imports{kTabulon + "/"}));

  // resolvePkg matters only for structures.
  HandModel m2;
  Shape* list = m2.Add("L", "list");
  list->resolvePkg = kTabulon;
  m2.Link(list->MemberRef, m2.Add("S", "string"));
  Imports imports2;
  EXPECT_EQ(list->GoType(&imports2), "[]*string");
  EXPECT_TRUE(imports2.empty());
}

TEST(RenderTypes, ElementTypes) {
  HandModel m;
  EXPECT_EQ(m.Add("S", "string")->GoTypeElem(), "string");
  EXPECT_EQ(m.Add("B", "blob")->GoTypeElem(), "[]byte");
  EXPECT_EQ(m.Add("T", "timestamp")->GoTypeElem(), "time.Time");
  EXPECT_EQ(m.Add("Name", "structure")->GoTypeElem(), "Name");
  Shape* list = m.Add("L", "list");
  m.Link(list->MemberRef, m.api.Shapes["S"].get());
  // Only a leading pointer of the whole type is removed, so the one inside the list stays.
  EXPECT_EQ(list->GoTypeElem(), "[]*string");

  ShapeRef ref;
  m.Link(ref, m.api.Shapes["Name"].get());
  EXPECT_EQ(ref.GoType(), "*Name");
  EXPECT_EQ(ref.GoTypeElem(), "Name");
  EXPECT_EQ(ref.GoTypeWithPkgName(), "*widgets.Name");
}

TEST(RenderTypes, Failures) {
  // Type names match exactly: a capital letter or the short form "int" fails, and an empty type
  // leaves nothing after the colon.
  for (const char* type : {"String", "int", ""}) {
    HandModel m;
    Shape* s = m.Add("S", type);
    EXPECT_EQ(FailureText([&] { s->GoType(); }), std::string("Unsupported shape type: ") + type);
  }

  ShapeRef ref;
  // The reference names a shape but links to none. The failure prints every field in Go syntax,
  // with nil pointers and with the quotes in LocationName escaped.
  ref.ShapeName = "Missing";
  ref.LocationName = "say \"hi\"";
  ref.Streaming = true;
  const std::string want =
      "missing shape definition on reference for api.ShapeRef{API:(*api.API)(nil), Shape:(*api.Shape)(nil), "
      "Documentation:\"\", ShapeName:\"Missing\", Location:\"\", LocationName:\"say \\\"hi\\\"\", QueryName:\"\", "
      "Flattened:false, Streaming:true, XMLAttribute:false, XMLNamespace:api.XMLInfo{Prefix:\"\", URI:\"\"}, "
      "Payload:\"\"}";
  EXPECT_EQ(FailureText([&] { ref.GoType(); }), want);
  EXPECT_EQ(FailureText([&] { ref.GoTypeWithPkgName(); }), want);
  EXPECT_EQ(FailureText([&] { ref.GoTypeElem(); }), want);
}

TEST(RenderTypes, StreamingPayload) {
  struct Case {
    const char* structName;
    // References to the structure beyond the first. With one, the Output name gives io.ReadCloser
    // and the Input name io.ReadSeeker; SharedBody with two gives qor.ReaderSeekCloser.
    int extraRefs;
    // Streaming may be marked on the member reference or on the blob shape; either is enough.
    bool onRef, onShape;
    const char* payload;
    const char* want;
    Imports imports;
  } cases[] = {
      {"GetThingOutput", 0, true, false, "Body", "io.ReadCloser", {"io"}},
      {"PutThingInput", 0, false, true, "Body", "io.ReadSeeker", {"io"}},
      {"SharedBody", 1, true, false, "Body", "qor.ReaderSeekCloser", {std::string(kSDKRootPath) + "/qor"}},
      {"GetThingOutput", 0, true, false, "", "", {}},       // streaming, not the payload
      {"GetThingOutput", 0, false, false, "Body", "", {}},  // payload, not streaming
      {"GetThingOutput", 0, true, false, "body", "", {}},   // names compare exactly
  };
  for (const Case& c : cases) {
    HandModel m;
    Shape* s = m.Add(c.structName, "structure");
    s->Payload = c.payload;
    ShapeRef users[2];
    m.Link(users[0], s);
    // There is a single spare slot, so extraRefs must stay 0 or 1; a larger count would link the
    // same reference again.
    for (int i = 0; i < c.extraRefs; ++i) m.Link(users[1], s);
    Shape* blob = m.Add("Blob", "blob");
    blob->Streaming = c.onShape;
    ShapeRef& body = m.Member(s, "Body", blob);
    body.Streaming = c.onRef;
    Imports imports;
    EXPECT_EQ(s->StreamingPayloadType("Body", body, &imports), c.want) << c.structName << " " << c.payload;
    EXPECT_EQ(imports, c.imports) << c.structName;
    // An empty result means the rule does not apply, and the member keeps its ordinary type even
    // when it is marked streaming.
    if (*c.want == '\0') {
      EXPECT_EQ(body.GoType(), "[]byte");
    }
  }
}

}  // namespace
}  // namespace smelter::api
