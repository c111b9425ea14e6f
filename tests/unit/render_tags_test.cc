// Struct field tags: the worked table, the precedence rules and the values
// that cannot stand in a tag.
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/util/goquote.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/render_model.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::HandModel;

// Each case builds a small model by hand, links a ShapeRef to a Shape and compares the whole text
// that GoTags returns, so the order and spacing of the keys are pinned along with their values.
// GoTags draws on both objects, so a test sets fields on one side or the other to show where a key
// comes from and which side wins. The last test feeds it values that it must refuse and checks the
// failure text.
TEST(RenderTags, WorkedExamples) {
  {
    HandModel m;
    Shape* s = m.Add("Name", "string");
    s->Min = 1;
    ShapeRef r;
    m.Link(r, s);
    r.LocationName = "ItemName";
    // The name comes from the reference and min from the shape; the second argument being true is
    // what adds required:"true".
    EXPECT_EQ(r.GoTags(false, true), R"(`locationName:"ItemName" min:"1" type:"string" required:"true"`)");
  }
  // A header location set on the reference itself gives rfc822 under all three protocols tried,
  // the empty one included.
  for (const char* protocol : {"rest-json", "query", ""}) {
    HandModel m("Widgets", protocol);
    ShapeRef r;
    m.Link(r, m.Add("Stamp", "timestamp"));
    r.Location = "header";
    r.LocationName = "Last-Modified";
    EXPECT_EQ(r.GoTags(false, false),
              R"(`location:"header" locationName:"Last-Modified" type:"timestamp" timestampFormat:"rfc822"`)");
  }
  struct Protocol {
    const char* protocol;
    const char* tag;
  } protocols[] = {
      {"rest-json", R"(`type:"timestamp" timestampFormat:"unix"`)"},
      {"json", R"(`type:"timestamp" timestampFormat:"unix"`)"},
      {"query", R"(`type:"timestamp" timestampFormat:"iso8601"`)"},
      {"tarn", R"(`type:"timestamp" timestampFormat:"iso8601"`)"},
      {"rest-xml", R"(`type:"timestamp" timestampFormat:"iso8601"`)"},
      {"smoke-signals", R"(`type:"timestamp" timestampFormat:""`)"},
  };
  // The protocol is fixed when the model is built, so each row needs its own. An unknown one such
  // as smoke-signals keeps the timestampFormat key with an empty value instead of dropping it.
  for (const Protocol& p : protocols) {
    HandModel m("Widgets", p.protocol);
    ShapeRef r;
    m.Link(r, m.Add("Stamp", "timestamp"));
    EXPECT_EQ(r.GoTags(false, false), p.tag) << p.protocol;
  }
  {
    // A header location that comes only from the shape takes the protocol's format.
    HandModel m("Widgets", "query");
    Shape* s = m.Add("Stamp", "timestamp");
    s->Location = "header";
    ShapeRef r;
    m.Link(r, s);
    EXPECT_EQ(r.GoTags(false, false), R"(`location:"header" type:"timestamp" timestampFormat:"iso8601"`)");
  }
  {
    HandModel m;
    Shape* list = m.Add("Items", "list");
    // Flattened is set on the list shape alone, which is enough for flattened:"true" on a
    // reference that leaves its own flag unset.
    list->Flattened = true;
    Shape* item = m.Add("Item", "string");
    m.Link(list->MemberRef, item);
    list->MemberRef.LocationName = "item";
    ShapeRef r;
    m.Link(r, list);
    r.LocationName = "Items";
    EXPECT_EQ(r.GoTags(false, false), R"(`locationName:"Items" locationNameList:"item" type:"list" flattened:"true"`)");
  }
  {
    HandModel m;
    Shape* e = m.Add("Status", "string");
    e->Enum = {"on", "off"};
    ShapeRef r;
    m.Link(r, e);
    // The enum key carries the name of the shape, not its values.
    EXPECT_EQ(r.GoTags(false, false), R"(`type:"string" enum:"Status"`)");
  }
  {
    HandModel m;
    Shape* map = m.Add("Attrs", "map");
    Shape* str = m.Add("Str", "string");
    m.Link(map->KeyRef, str);
    m.Link(map->ValueRef, str);
    // Both references link to the same Str shape, so the two names can only come from KeyRef and
    // ValueRef.
    map->KeyRef.LocationName = "key";
    map->ValueRef.LocationName = "value";
    ShapeRef r;
    m.Link(r, map);
    EXPECT_EQ(r.GoTags(false, false), R"(`locationNameKey:"key" locationNameValue:"value" type:"map"`)");
  }
  {
    HandModel m;
    Shape* s = m.Add("PutInput", "structure");
    s->Payload = "Body";
    ShapeRef r;
    m.Link(r, s);
    EXPECT_EQ(r.GoTags(true, false), R"(`type:"structure" payload:"Body"`)");
    // A member's tag never carries the payload or the namespace.
    s->XMLNamespace = {"p", "urn:x"};
    EXPECT_EQ(r.GoTags(false, false), R"(`type:"structure"`)");
  }
  {
    HandModel m;
    Shape* s = m.Add("Settings", "structure");
    s->LocationName = "Settings";
    // Only the URI is set, so the tag gets xmlURI and no key for a prefix. The first argument must
    // be true for it to show.
    s->XMLNamespace.URI = "urn:example";
    ShapeRef r;
    m.Link(r, s);
    EXPECT_EQ(r.GoTags(true, false), R"(`locationName:"Settings" type:"structure" xmlURI:"urn:example"`)");
  }
}

TEST(RenderTags, Precedence) {
  HandModel m;
  Shape* s = m.Add("Str", "string");
  s->LocationName = "Bar";
  // A negative minimum leaves no min key, while the 1 in the worked examples does.
  s->Min = -3;
  ShapeRef r;
  m.Link(r, s);
  EXPECT_EQ(r.GoTags(false, false), R"(`locationName:"Bar" type:"string"`)");
  // The reference's name now replaces "Bar" from the shape.
  r.LocationName = "Foo";
  r.Flattened = true;
  r.XMLAttribute = true;
  r.QueryName = "foo";
  EXPECT_EQ(r.GoTags(false, false),
            R"(`locationName:"Foo" queryName:"foo" type:"string" flattened:"true" xmlAttribute:"true"`)");

  Shape* owner = m.Add("Owner", "structure");
  owner->Required = {"name"};
  // Names in Required compare exactly, so a difference in case alone means not required.
  EXPECT_FALSE(owner->IsRequired("Name"));
  EXPECT_TRUE(owner->IsRequired("name"));
}

TEST(RenderTags, RefusesValuesThatBreakTheTag) {
  // A tag is a Go raw string in backquotes with each value in double quotes, so a backquote would
  // end the literal and a double quote would end the value early.
  for (const char* bad : {"a`b", "a\"b", "a\nb", "a\x7f", "a\\q", "ends\\"}) {
    HandModel m;
    ShapeRef r;
    m.Link(r, m.Add("Str", "string"));
    r.LocationName = bad;
    std::string text = FailureText([&] { r.GoTags(false, false); });
    // The message is checked in two pieces because the offending value printed between them
    // differs from case to case.
    EXPECT_NE(text.find("reference to shape \"Str\": struct tag locationName value "), std::string::npos) << text;
    EXPECT_NE(text.find("holds a backquote, a double quote, a backslash or a control character"), std::string::npos)
        << text;
  }
  // In order: a byte order mark after a letter, a byte that never occurs in UTF-8, a two-byte
  // sequence cut short, and an encoded surrogate.
  for (const char* bad : {"a\xEF\xBB\xBF", "\xff", "a\xc3", "\xed\xa0\x80"}) {
    HandModel m;
    ShapeRef r;
    m.Link(r, m.Add("Str", "string"));
    r.LocationName = bad;
    EXPECT_EQ(FailureText([&] { r.GoTags(false, false); }),
              "reference to shape \"Str\": struct tag locationName value " + util::GoQuote(bad) +
                  " holds a byte order mark or a byte that is not UTF-8");
  }
  HandModel m;
  ShapeRef r;
  m.Link(r, m.Add("Str", "string"));
  r.LocationName = "x-amz meta/ü";  // blanks and other characters are fine
  EXPECT_EQ(r.GoTags(false, false), "`locationName:\"x-amz meta/ü\" type:\"string\"`");
}

}  // namespace
}  // namespace smelter::api
