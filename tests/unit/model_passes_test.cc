// The normalisation passes on small hand-written models.
#include <pthread.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/api/model_json.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "tests/unit/render_judges.h"

namespace smelter::api {
namespace {

// A model read from JSON, with the passes run up to (and including) `upTo`.
enum class Upto { kResolve, kStutter, kExportable, kToplevel, kTopRefs, kIOShapes, kRemove };

// Passes run in pipeline order and a later stage implies the ones before it, so a test can stop
// right after the pass it looks at. Names are written and references resolved at every stage. Two
// passes also obey switches in the model itself, NoRenameToplevelShapes and NoRemoveUnusedShapes.
// A failure thrown by a pass leaves through this function to the test.
std::unique_ptr<API> Model(std::string_view json, Upto upTo = Upto::kRemove) {
  auto a = std::make_unique<API>();
  rapidjson::Document doc;
  std::string err;
  // EXPECT and not ASSERT, because the fatal form returns without a value and cannot stand in a
  // function that returns one.
  EXPECT_TRUE(util::ParseWholeJsonValue(json, doc, &err)) << err;
  util::JsonReader r;
  ReadAPI(r, doc, *a);
  a->WriteShapeNames();
  a->ResolveReferences();
  // These comparisons rest on the order of the enumerators in Upto: a new stage has to be listed
  // where its pass runs, or later stages would leave it out.
  if (upTo >= Upto::kStutter) a->FixStutterNames();
  if (upTo >= Upto::kExportable) a->RenameExportable();
  if (upTo >= Upto::kToplevel && !a->NoRenameToplevelShapes) a->RenameToplevelShapes();
  if (upTo >= Upto::kTopRefs) a->UpdateTopLevelShapeReferences();
  if (upTo >= Upto::kIOShapes) a->CreateInputOutputShapes();
  if (upTo >= Upto::kRemove && !a->NoRemoveUnusedShapes) a->RemoveUnusedShapes();
  return a;
}

// Compares addresses and wants exactly one entry, so a use linked twice fails here just like a use
// that was missed.
bool HasRef(const Shape* s, const ShapeRef* r) { return std::count(s->refs.begin(), s->refs.end(), r) == 1; }

// Node refers to itself and In is shared by two operations, so the walk meets both more than once.
// Each must end with one entry per use, not one per visit.
TEST(ResolveReferences, LinksEveryUseOnce) {
  auto a = Model(R"({"Shapes": {
      "Node": {"Type": "structure", "members": {"next": {"shape": "Node"}, "tags": {"shape": "TagMap"},
                                                "ghost": {"shape": "Missing"}}},
      "TagMap": {"Type": "map", "key": {"shape": "Str"}, "value": {"shape": "Str"}},
      "List": {"Type": "list", "member": {"shape": "Node"}},
      "In": {"Type": "structure"}, "Str": {"Type": "string"}},
    "Operations": {"A": {"input": {"shape": "In"}}, "B": {"input": {"shape": "In"}}, "C": {}}})",
                 Upto::kResolve);
  Shape* node = a->Shapes["Node"].get();
  EXPECT_EQ(node->refs.size(), 2u);  // its own member and the list's element
  EXPECT_TRUE(HasRef(node, node->MemberRefs["next"].get()));
  EXPECT_TRUE(HasRef(node, &a->Shapes["List"]->MemberRef));
  Shape* str = a->Shapes["Str"].get();
  // Key and value name the same shape but are separate ShapeRef records, so the map alone gives
  // Str two uses.
  EXPECT_EQ(str->refs.size(), 2u);
  EXPECT_TRUE(HasRef(str, &a->Shapes["TagMap"]->KeyRef));
  EXPECT_TRUE(HasRef(str, &a->Shapes["TagMap"]->ValueRef));
  EXPECT_EQ(a->Shapes["In"]->refs.size(), 2u);
  EXPECT_EQ(a->Operations["A"]->InputRef.Shape, a->Shapes["In"].get());
  EXPECT_EQ(a->Operations["C"]->InputRef.Shape, nullptr);

  // A name with no shape behind it is no error at this stage. The record keeps its ShapeName while
  // Shape stays null, so later passes must test Shape before they follow it.
  const ShapeRef* ghost = node->MemberRefs["ghost"].get();
  EXPECT_EQ(ghost->Shape, nullptr);
  EXPECT_EQ(ghost->API, nullptr);
  EXPECT_EQ(ghost->ShapeName, "Missing");
}

TEST(ResolveReferences, LongChainOfShapes) {
  // Each shape's first member names the next one: the walk must not hang on
  // the length of the chain.
  const int n = 20000;
  auto name = [](int i) {
    std::string s = "S";
    s += std::to_string(i);
    return s;
  };
  API a;
  for (int i = 0; i < n; ++i) {
    auto s = std::make_unique<Shape>();
    s->Type = "structure";
    // The last shape gets no members and ends the chain: S0 to S19998 each hold Next and Tail,
    // S19999 holds nothing.
    if (i + 1 < n) {
      auto ref = std::make_unique<ShapeRef>();
      ref->ShapeName = name(i + 1);
      s->MemberRefs["Next"] = std::move(ref);
      auto leaf = std::make_unique<ShapeRef>();
      leaf->ShapeName = "Leaf";
      // Tail follows Next in name order, so a walk that goes down through Next still has a member
      // of each shape left to do.
      s->MemberRefs["Tail"] = std::move(leaf);
    }
    a.RegisterShape(name(i), std::move(s));
  }
  auto leaf = std::make_unique<Shape>();
  leaf->Type = "string";
  a.RegisterShape("Leaf", std::move(leaf));
  auto op = std::make_unique<Operation>();
  op->InputRef.ShapeName = "S0";
  a.RegisterOperation("Op", std::move(op));
  a.WriteShapeNames();
  // On a small stack, so that a walk whose depth follows the chain fails.
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // 256 KiB over 20000 shapes is about 13 bytes a shape, less than one call frame, so a walk with
  // one nested call per link would overrun the stack.
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // the API goes in through the void pointer.
  auto run = [](void* api) -> void* {
    static_cast<API*>(api)->ResolveReferences();
    return nullptr;
  };
  // Fatal on failure, since the join below would otherwise use a handle that was not set.
  ASSERT_EQ(pthread_create(&thread, &attr, run, &a), 0);
  // The thread writes into an object on this stack, so the join must come before the checks and
  // before that object goes out of scope.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  // S0 is used by the operation and each later shape by the Next of the one before it, hence one
  // entry apiece. Fatal, because the first entry of S0 is read afterwards.
  for (int i : {0, 1, n / 2, n - 1}) {
    ASSERT_EQ(a.Shapes[name(i)]->refs.size(), 1u) << i;
  }
  EXPECT_EQ(a.Shapes["S0"]->refs[0], &a.Operations["Op"]->InputRef);
  EXPECT_EQ(a.Shapes["S7"]->MemberRefs["Next"]->Shape, a.Shapes["S8"].get());
  // The last shape has no Tail, which leaves 19999 uses of Leaf for 20000 chained shapes.
  EXPECT_EQ(a.Shapes["Leaf"]->refs.size(), static_cast<size_t>(n - 1));
}

TEST(ShapeBookkeeping, RenameAndRemoveRef) {
  auto a = Model(R"({"Shapes": {"S": {"Type": "structure"}, "T": {"Type": "list", "member": {"shape": "S"}}}})",
                 Upto::kResolve);
  Shape* s = a->Shapes["S"].get();
  // Renaming a shape to the name it already has must keep the same object in the table; storing
  // the new key and then dropping the old one would lose it here.
  s->Rename("S");
  EXPECT_EQ(a->ShapeNames(), (std::vector<std::string>{"S", "T"}));
  EXPECT_EQ(a->Shapes["S"].get(), s);
  // The rename reaches three places: the table key, the shape's own ShapeName, and the name in the
  // record that refers to it, here the element of T.
  s->Rename("U");
  EXPECT_EQ(a->ShapeNames(), (std::vector<std::string>{"T", "U"}));
  EXPECT_EQ(a->Shapes["T"]->MemberRef.ShapeName, "U");
  EXPECT_EQ(s->ShapeName, "U");

  ShapeRef other;
  // The element of T is now listed twice. Removing a record that is not listed must leave both
  // entries alone.
  s->refs.push_back(&a->Shapes["T"]->MemberRef);
  s->RemoveRef(&other);
  EXPECT_EQ(s->refs.size(), 2u);
  // The list is now other, element, element. One removal takes a single element entry, not both,
  // and keeps other in front.
  s->refs.insert(s->refs.begin(), &other);
  s->RemoveRef(&a->Shapes["T"]->MemberRef);
  EXPECT_EQ(s->refs, (std::vector<ShapeRef*>{&other, &a->Shapes["T"]->MemberRef}));

  // Several at once, as RemoveRef of each would: a record listed twice loses
  // its first entry, one that is not listed changes nothing.
  ShapeRef r1, r2, r3, absent;
  // The entries at positions 0 and 1 go; the second r1, r3 and the second r2 stay in their order.
  s->refs = {&r1, &r2, &r1, &r3, &r2};
  s->RemoveRefs({&r1, &r2, &absent});
  EXPECT_EQ(s->refs, (std::vector<ShapeRef*>{&r1, &r3, &r2}));
  s->RemoveRefs({});
  EXPECT_EQ(s->refs, (std::vector<ShapeRef*>{&r1, &r3, &r2}));
}

// A shape that leaves the table stays owned by its API in retired storage,
// from where it can be released and registered again, in any order.
TEST(ShapeBookkeeping, ReleaseFromTableAndRetiredStorage) {
  auto a = Model(R"({"Shapes": {"A": {"Type": "structure"}, "B": {"Type": "structure"},
      "C": {"Type": "structure"}, "D": {"Type": "structure"}}})",
                 Upto::kResolve);
  // These raw pointers outlast displacement and retirement because the API still owns the shapes.
  // They are also what ReleaseShape is asked with.
  Shape* sa = a->Shapes["A"].get();
  Shape* sb = a->Shapes["B"].get();
  Shape* sc = a->Shapes["C"].get();
  Shape* sd = a->Shapes["D"].get();
  auto twin = std::make_unique<Shape>();
  twin->API = a.get();
  twin->ShapeName = "A";
  // The returned pointer is needed for st, since twin is empty after the move.
  Shape* st = a->RegisterShape("A", std::move(twin));  // displaces A
  a->RetireShape("B");
  a->RetireShape("C");
  // The table now holds the twin and D, while retired storage holds the first A, B and C.
  EXPECT_EQ(a->ShapeNames(), (std::vector<std::string>{"A", "D"}));

  API other;
  EXPECT_EQ(other.ReleaseShape(sa), nullptr);       // not this API's
  std::unique_ptr<Shape> ra = a->ReleaseShape(sa);  // retired, although "A" is in the table
  EXPECT_EQ(ra.get(), sa);
  // The twin must still be under A: a release that went by name would have handed out the wrong
  // shape.
  EXPECT_EQ(a->Shapes["A"].get(), st);
  // ra keeps the object alive, so sa is still a valid pointer and the null speaks of ownership
  // alone.
  EXPECT_EQ(a->ReleaseShape(sa), nullptr);  // no longer owned
  // C goes out, back into the table and into retired storage again while B stays retired, so the
  // bookkeeping of B must survive the moves of C.
  std::unique_ptr<Shape> rc = a->ReleaseShape(sc);
  EXPECT_EQ(rc.get(), sc);
  a->RegisterShape("C", std::move(rc));
  a->RetireShape("C");
  // Each of these releases yields a temporary owner that destroys the shape at the end of the
  // statement. Pointer values are all that is compared, and sb, sc and sd must not be followed
  // afterwards.
  EXPECT_EQ(a->ReleaseShape(sb).get(), sb);
  EXPECT_EQ(a->ReleaseShape(sc).get(), sc);
  // D was not retired; the release takes it straight out of the table.
  EXPECT_EQ(a->ReleaseShape(sd).get(), sd);
  EXPECT_EQ(a->ShapeNames(), std::vector<std::string>{"A"});

  // Renaming a displaced shape takes it from retired storage into the table;
  // what displaced it leaves the old name.
  a->RegisterShape("A", std::move(ra));  // the first shape A displaces its twin
  // Before this call the table maps A to sa, and st is retired. Afterwards E maps to st, no A is
  // left, and sa is the retired one.
  st->Rename("E");
  EXPECT_EQ(a->ShapeNames(), std::vector<std::string>{"E"});
  EXPECT_EQ(a->Shapes["E"].get(), st);
  EXPECT_EQ(a->ReleaseShape(sa).get(), sa);  // retired by the rename
}

// The models run on to RenameExportable, so the wanted names show two steps: WidgetsList loses
// Widget, which leaves sList, and its first letter is then raised to give SList.
TEST(FixStutterNames, StripsLeadingServiceName) {
  struct {
    // A matched letter may differ in length from its counterpart: the Kelvin sign takes three
    // bytes in UTF-8 against one for K. How much to cut must therefore be counted on the name, not
    // on the abbreviation.
    std::string abbr, name, want;
  } cases[] = {
      {"Widget", "WidgetListItems", "ListItems"},
      {"Widget", "widgetListItems", "ListItems"},
      {"Widget", "WIDGETListItems", "WIDGETListItems"},  // the last letter's case must match
      {"Widget", "WidgetsList", "SList"},
      {"Widget", "Widget", ""},
      {"Widget", "ListWidgets", "ListWidgets"},
      {"Widget", "WidgetWidgetx", "Widgetx"},  // a re-keyed entry is not met again
      {"W", "wFoo", "Foo"},
      {"", "Foo", "Foo"},
      {"Kit", "\u212AitList", "List"},  // the Kelvin sign is a K when case is ignored
      {"Kit", "K\u212AitList", "K\u212AitList"},
      {"Sam_2", "\u017FAM_2Jobs", "Jobs"},  // and the long s an S
  };
  for (const auto& c : cases) {
    auto a = Model(R"({"Metadata": {"ServiceAbbreviation": ")" + c.abbr + R"("},
        "Operations": {")" +
                       c.name + R"(": {"Name": ")" + c.name + R"("}},
        "Shapes": {")" +
                       c.name + R"(": {"Type": "structure"}}})",
                   Upto::kExportable);
    // Fatal, because the lookups below use operator[], which would add an empty entry for a
    // missing key and then be followed through null.
    ASSERT_EQ(a->OperationNames(), std::vector<std::string>{c.want}) << c.name;
    EXPECT_EQ(a->Operations[c.want]->ExportedName, c.want);
    EXPECT_EQ(a->Operations[c.want]->Name, c.name);  // the wire name stays
    ASSERT_EQ(a->ShapeNames(), std::vector<std::string>{c.want}) << c.name;
    EXPECT_EQ(a->Shapes[c.want]->ShapeName, c.want);
  }
}

// A member whose first letter is raised keeps its old spelling as LocationName, since the model's
// spelling would be lost otherwise. The members of thing each take a different branch of that
// rule.
TEST(RenameExportable, NamesAndWireNames) {
  auto a = Model(R"({"Operations": {"listThings": {"Name": "listThings", "input": {"shape": "thing"}}},
    "Shapes": {
      "thing": {"Type": "structure", "Payload": "body", "Required": ["eventId", "nothing"],
                "members": {"eventId": {"shape": "str"}, "named": {"shape": "str", "LocationName": "wire"},
                            "located": {"shape": "loc"}, "ghost": {"shape": "Missing"},
                            "Upper": {"shape": "str"}}},
      "str": {"Type": "string"},
      "loc": {"Type": "string", "LocationName": "fromShape"},
      "instanceState": {"Type": "string", "Enum": ["IN_PROGRESS", "done"],
                        "members": {"x": {"shape": "str"}}, "Required": ["x"]}}})",
                 Upto::kExportable);
  ASSERT_EQ(a->OperationNames(), std::vector<std::string>{"ListThings"});
  EXPECT_EQ(a->Operations["ListThings"]->ExportedName, "ListThings");
  EXPECT_EQ(a->Operations["ListThings"]->Name, "listThings");
  // Of the four shapes the structure alone is raised.
  EXPECT_EQ(a->ShapeNames(), (std::vector<std::string>{"Thing", "instanceState", "loc", "str"}));
  EXPECT_EQ(a->Operations["ListThings"]->InputRef.ShapeName, "Thing");

  Shape* t = a->Shapes["Thing"].get();
  EXPECT_EQ(t->MemberNames(), (std::vector<std::string>{"EventId", "Ghost", "Located", "Named", "Upper"}));
  EXPECT_EQ(t->MemberRefs["EventId"]->LocationName, "eventId");
  // A LocationName given in the model is not overwritten by the old spelling.
  EXPECT_EQ(t->MemberRefs["Named"]->LocationName, "wire");
  // The shape loc carries a LocationName of its own, which is enough to keep the member's old name
  // from being copied here.
  EXPECT_EQ(t->MemberRefs["Located"]->LocationName, "");
  // There is no shape to ask for a LocationName, so the rule must cope with a null Shape and falls
  // back on the member's old name.
  EXPECT_EQ(t->MemberRefs["Ghost"]->LocationName, "ghost");
  // Nothing was raised, so there is no old spelling to keep.
  EXPECT_EQ(t->MemberRefs["Upper"]->LocationName, "");
  EXPECT_EQ(t->Payload, "Body");
  // The word nothing is no member of thing, yet it is raised too: the list is converted without
  // regard to the members.
  EXPECT_EQ(t->Required, (std::vector<std::string>{"EventId", "Nothing"}));
  EXPECT_TRUE(t->IsRequired("EventId"));
  EXPECT_FALSE(t->IsRequired("eventId"));

  Shape* e = a->Shapes["instanceState"].get();  // string shapes keep everything
  EXPECT_EQ(e->MemberNames(), std::vector<std::string>{"x"});
  EXPECT_EQ(e->Required, std::vector<std::string>{"x"});
  // The constants start with a capital although the shape's key does not: instanceState gives
  // InstanceState, and IN_PROGRESS is split at the underscore and recased to InProgress.
  EXPECT_EQ(e->EnumConsts, (std::vector<std::string>{"InstanceStateInProgress", "InstanceStateDone"}));
}

TEST(RenameExportable, EnumConstantsOfAShapeStrippedToNothing) {
  auto a = Model(R"({"Metadata": {"ServiceAbbreviation": "Widget"},
    "Shapes": {"Widget": {"Type": "string", "Enum": ["on", "!!"]}}})",
                 Upto::kExportable);
  // The whole name is the service name, so the shape ends under the empty key and its constants
  // get no prefix: on gives On. The value !! has no letter or digit to offer, which leaves an
  // empty constant name.
  ASSERT_EQ(a->ShapeNames(), std::vector<std::string>{""});
  EXPECT_EQ(a->Shapes[""]->EnumConsts, (std::vector<std::string>{"On", ""}));
}

TEST(RenameExportable, RefusesReservedMemberName) {
  // The second spelling becomes the reserved name only once its first letter is raised, so the
  // check has to look at the final name.
  for (const char* member : {"SDKShapeTraits", "sDKShapeTraits"}) {
    try {
      Model(std::string(R"({"Shapes": {"widgetRecord": {"Type": "structure", "members": {")") + member +
                R"(": {"shape": "widgetRecord"}}}}})",
            Upto::kExportable);
      ADD_FAILURE() << "no failure for " << member;
    } catch (const util::Failure& f) {
      // The shape is still told of as widgetRecord, so the failure comes before its own name is
      // raised.
      EXPECT_STREQ(f.what(), "Shape widgetRecord uses reserved member name SDKShapeTraits");
      EXPECT_EQ(f.Trace(), std::vector<std::string>{"shape widgetRecord"});
    }
  }
}

// Two members or two operations that take the same Go name: one of them
// vanishes from its table, so the first such pair is recorded, naming both,
// and the package's API file refuses to render.
TEST(RenameExportable, RecordsNamesThatCollide) {
  const struct {
    // An empty frame marks a clash of operations, which happens inside no shape.
    std::string json, failure, frame;
  } cases[] = {
      {R"({"Shapes": {"thing": {"Type": "structure", "members": {"status": {"shape": "str"},
          "Status": {"shape": "state"}, "other": {"shape": "str"}}},
          "str": {"Type": "string"}, "state": {"Type": "string", "Enum": ["on"]}}})",
       R"(member "Status" of shape "thing" and member "status" of shape "thing" both declare Status in structure thing)",
       "shape thing"},
      // Names that differ only in the first letter's case.
      {R"({"Metadata": {"ServiceAbbreviation": "Widget"}, "Operations": {"listItems": {}, "ListItems": {}}})",
       R"(operation "ListItems" and operation "listItems" both declare ListItems in the methods of the client type Widget)",
       ""},
      // Or in the stripped service name, with or without it in upper case.
      {R"({"Metadata": {"ServiceAbbreviation": "Widget"}, "Operations": {"WidgetListItems": {}, "ListItems": {}}})",
       R"(operation "ListItems" and operation "WidgetListItems" both declare ListItems in the methods of the client type Widget)",
       ""},
      {R"({"Metadata": {"ServiceAbbreviation": "Widget"},
          "Operations": {"WidgetListItems": {}, "widgetListItems": {}, "Other": {}}})",
       R"(operation "WidgetListItems" and operation "widgetListItems" both declare ListItems in the methods of the client type Widget)",
       ""},
      {R"({"Metadata": {"ServiceAbbreviation": "Widget"}, "Operations": {"WidgetlistItems": {}, "listItems": {}}})",
       R"(operation "listItems" and operation "WidgetlistItems" both declare ListItems in the methods of the client type Widget)",
       ""},
  };
  for (const auto& c : cases) {
    // No exception is expected here: the passes record the clash and go on, and rendering raises
    // it later.
    auto a = Model(c.json, Upto::kExportable);
    ASSERT_TRUE(a->nameClash) << "no clash recorded for " << c.json;
    EXPECT_EQ(a->nameClash->message, c.failure) << c.json;
    EXPECT_EQ(a->nameClash->frame, c.frame) << c.json;
    try {
      gen::APIGoCode(*a);
      ADD_FAILURE() << "the API file rendered for " << c.json;
    } catch (const util::Failure& f) {
      EXPECT_EQ(f.what(), c.failure) << c.json;
      // An empty frame must give an empty trace, not a trace with one empty entry.
      EXPECT_EQ(f.Trace(), c.frame.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.frame});
    }
  }

  // Shapes whose names collide stay as they were: what referred to the
  // displaced shape still does.
  auto a = Model(R"({"Metadata": {"ServiceAbbreviation": "Widget"},
      "Operations": {"Get": {"input": {"shape": "Item"}}, "Put": {"input": {"shape": "WidgetItem"}}},
      "Shapes": {"Item": {"Type": "structure", "members": {"A": {"shape": "str"}}},
                 "WidgetItem": {"Type": "structure", "members": {"B": {"shape": "str"}}},
                 "str": {"Type": "string"}}})",
                 Upto::kExportable);
  // Both shape names come to Item and the table can hold one of them. The check therefore follows
  // the operations' Shape pointers and tells the two apart by their members.
  EXPECT_EQ(a->Operations["Get"]->InputRef.Shape->MemberNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(a->Operations["Put"]->InputRef.Shape->MemberNames(), std::vector<std::string>{"B"});
}

TEST(RenameToplevelShapes, SingleUseShapesTakeOperationNames) {
  auto a = Model(R"({"Operations": {
      "CreateFoo": {"input": {"shape": "fooRequest"}, "output": {"shape": "fooResult", "Payload": "body"}},
      "UseShared": {"input": {"shape": "shared"}},
      "Ghostly": {"input": {"shape": "Missing", "LocationName": "x"}, "output": {"shape": "Missing"}},
      "Taken": {"input": {"shape": "takenIn"}}},
    "Shapes": {
      "fooRequest": {"Type": "structure"}, "fooResult": {"Type": "structure"},
      "shared": {"Type": "structure"}, "holder": {"Type": "structure", "members": {"s": {"shape": "shared"}}},
      "takenIn": {"Type": "structure"}, "TakenInput": {"Type": "structure"}}})",
                 Upto::kIOShapes);
  const Operation* op = a->Operations["CreateFoo"].get();
  // The reference and the shape behind it must agree on the new name. fooRequest was first raised
  // to FooRequest and then, having a single use, took the operation's name plus Input.
  EXPECT_EQ(op->InputRef.ShapeName, "CreateFooInput");
  EXPECT_EQ(op->InputRef.Shape->ShapeName, "CreateFooInput");
  EXPECT_EQ(op->OutputRef.ShapeName, "CreateFooOutput");
  EXPECT_EQ(op->OutputRef.Payload, "Body");
  EXPECT_EQ(a->Operations["UseShared"]->InputRef.ShapeName, "Shared");  // also a member type
  EXPECT_EQ(a->Operations["Taken"]->InputRef.ShapeName, "TakenIn");     // candidate already taken
  // A reference that names a shape is not replaced by CreateInputOutputShapes, even when nothing
  // stands behind the name. The copying of traits must also step over the null Shape, although
  // this input has a LocationName to copy.
  const Operation* ghost = a->Operations["Ghostly"].get();
  EXPECT_EQ(ghost->InputRef.ShapeName, "Missing");
  EXPECT_EQ(ghost->InputRef.Shape, nullptr);
  // count and not operator[], which would insert the name it looks for. UseSharedOutput was made
  // by CreateInputOutputShapes, as the model gives UseShared no output.
  for (const char* n : {"CreateFooInput", "CreateFooOutput", "Shared", "TakenIn", "TakenInput", "UseSharedOutput"}) {
    EXPECT_TRUE(a->Shapes.count(n)) << n;
  }
}

TEST(RenameToplevelShapes, SkippedWhenSwitchedOff) {
  auto a = Model(R"({"NoRenameToplevelShapes": true, "Operations": {"CreateFoo": {"input": {"shape": "fooRequest"}}},
    "Shapes": {"fooRequest": {"Type": "structure"}}})",
                 Upto::kIOShapes);
  // With its single use the shape would have become CreateFooInput; the switch leaves it with just
  // the raised first letter.
  EXPECT_EQ(a->Operations["CreateFoo"]->InputRef.ShapeName, "FooRequest");
}

TEST(UpdateTopLevelShapeReferences, CopiesNonEmptyInputTraits) {
  auto a = Model(R"({"Operations": {
      "Put": {"input": {"shape": "PutBody", "LocationName": "PutRequest", "Payload": "data",
                        "XMLNamespace": {"URI": "urn:x"}},
              "output": {"shape": "PutOut", "LocationName": "ignored"}}},
    "Shapes": {"PutBody": {"Type": "structure", "Location": "body", "XMLNamespace": {"Prefix": "p", "URI": "old"}},
               "PutOut": {"Type": "structure"}}})",
                 Upto::kTopRefs);
  // PutBody has one use and so is already called PutInput when the traits are copied.
  const Shape* in = a->Shapes["PutInput"].get();
  EXPECT_EQ(in->LocationName, "PutRequest");
  // The reference has no Location, and an empty trait does not overwrite the shape's.
  EXPECT_EQ(in->Location, "body");
  EXPECT_EQ(in->Payload, "Data");
  // The namespace is merged field by field: the shape's prefix stays while the reference's URI
  // replaces the old one.
  EXPECT_EQ(in->XMLNamespace.Prefix, "p");
  EXPECT_EQ(in->XMLNamespace.URI, "urn:x");
  // Traits on an output reference are not copied to its shape.
  EXPECT_EQ(a->Shapes["PutOutput"]->LocationName, "");
}

TEST(CreateInputOutputShapes, GivesMissingStructures) {
  auto a = Model(R"({"Operations": {
      "GetStatus": {"input": {"LocationName": "dropped"}},
      "Send": {"input": {"shape": "SendInput"}},
      "Poll": {}},
    "Shapes": {"SendInput": {"Type": "structure", "members": {"Poll": {"shape": "PollInput"}}},
               "PollInput": {"Type": "structure", "Documentation": "old"}}})",
                 Upto::kIOShapes);
  // This input is present but names no shape. That counts as missing, and the LocationName it
  // carried goes too.
  const Operation* op = a->Operations["GetStatus"].get();
  for (const ShapeRef* r : {&op->InputRef, &op->OutputRef}) {
    ASSERT_NE(r->Shape, nullptr);
    EXPECT_EQ(r->API, a.get());
    EXPECT_EQ(r->ShapeName, r->Shape->ShapeName);
    EXPECT_EQ(r->LocationName, "");
    EXPECT_EQ(r->Shape->Type, "structure");
    EXPECT_TRUE(r->Shape->MemberRefs.empty());
    // The new shape must list the operation's own record by address, since a rename has to reach
    // that record later. The cast is needed because refs holds pointers to non-const.
    EXPECT_EQ(r->Shape->refs, std::vector<ShapeRef*>{const_cast<ShapeRef*>(r)});
    EXPECT_EQ(a->Shapes[r->ShapeName].get(), r->Shape);
  }
  EXPECT_EQ(op->InputRef.ShapeName, "GetStatusInput");
  EXPECT_EQ(op->OutputRef.ShapeName, "GetStatusOutput");
  EXPECT_EQ(a->Operations["Send"]->InputRef.Shape, a->Shapes["SendInput"].get());

  // The model's own PollInput gave way; the member still points at it.
  const Shape* newPoll = a->Shapes["PollInput"].get();
  // The displaced shape has left the table and is reached through the member's pointer, so the API
  // must keep it alive.
  const Shape* oldPoll = a->Shapes["SendInput"]->MemberRefs["Poll"]->Shape;
  EXPECT_NE(newPoll, oldPoll);
  EXPECT_EQ(newPoll->Documentation, "");
  EXPECT_EQ(oldPoll->Documentation, "old");
}

TEST(RemoveUnusedShapes, OneSweep) {
  const char* json = R"({"Shapes": {
      "Orphan": {"Type": "structure", "members": {"b": {"shape": "OnlyFromOrphan"}}},
      "OnlyFromOrphan": {"Type": "string"},
      "Self": {"Type": "structure", "members": {"Next": {"shape": "Self"}}},
      "Used": {"Type": "structure"}},
    "Operations": {"Op": {"input": {"shape": "Used"}}}})";
  auto a = Model(json);
  // Orphan has no use and goes. OnlyFromOrphan stays because its use by Orphan still counts in
  // this sweep, and Self stays because its own member uses it. Used appears as OpInput.
  EXPECT_EQ(a->ShapeNames(), (std::vector<std::string>{"OnlyFromOrphan", "OpInput", "OpOutput", "Self"}));

  // json + 1 skips the opening brace, so that the switch can be spliced in as the first key.
  auto kept = Model(std::string(R"({"NoRemoveUnusedShapes": true, )") + (json + 1));
  EXPECT_EQ(kept->ShapeNames(), (std::vector<std::string>{"OnlyFromOrphan", "OpInput", "OpOutput", "Orphan", "Self"}));
}

TEST(Passes, SurviveBadKindsAndDanglingNames) {
  // Wrong JSON kinds, nulls in place of objects, empty and unknown shape names, enumeration values
  // without ASCII letters, and lists and maps that refer to themselves. The passes have to finish
  // on each without a failure.
  const char* models[] = {
      R"({"shapes": "x", "Operations": {"Op": {"input": {"shape": "Nope"}}}})",
      R"({"Shapes": {"S": {"members": [1], "required": {"a": 1}, "Type": "structure"},
                     "L": {"Type": "list", "member": "S"}, "E": {"Type": "string", "Enum": [1, null]}},
          "Operations": {"Op": {"input": {"shape": "S", "Payload": 3}}, "Bad": [], "x": {"output": {"shape": ""}}}})",
      R"({"Shapes": {"S": {"Type": "structure", "members": {"a": {"shape": "Gone", "LocationName": ""}}}},
          "Operations": {"op": {"input": {"shape": "Gone", "Location": "uri"}, "output": {"shape": "S"}}}})",
      R"({"Metadata": null, "Shapes": {"A": null, "B": {"members": null, "member": null, "key": null, "Enum": null,
                                                        "Type": null, "XMLNamespace": null}},
          "Operations": {"Op": null, "Op2": {"input": null, "output": null, "HTTP": null, "Paginator": null}}})",
      R"({"Metadata": {"ServiceAbbreviation": "Widget"},
          "Shapes": {"Widget": {"Type": "string", "Enum": ["", "--", "\u00e9"]}, "L": {"Type": "list", "member": {"shape": "L"}},
                     "M": {"Type": "map", "key": {"shape": "Widget"}, "value": {"shape": "M"}}},
          "Operations": {"Widget": {"input": {"shape": "Widget"}, "output": {"shape": "L"}}}})",
  };
  for (const char* json : models) {
    auto a = Model(json);
    for (const Operation* op : a->OperationList()) {
      // CreateInputOutputShapes has run by now, so both sides have a name: a new one where the
      // model gave none, and the model's own where it dangles, as Nope does.
      EXPECT_FALSE(op->InputRef.ShapeName.empty()) << json;
      EXPECT_FALSE(op->OutputRef.ShapeName.empty()) << json;
    }
  }
}

TEST(Setup, RunsThePipelineOnce) {
  API a;
  // AttachString alone has to read the model and run the passes. The service name is stripped
  // before shapes take operation names, hence DescribeInput and not WidgetDescribeInput.
  a.AttachString(R"({"Metadata": {"ServiceAbbreviation": "Widget"},
    "Operations": {"WidgetDescribe": {"Name": "WidgetDescribe", "input": {"shape": "describeReq"}}},
    "Shapes": {"describeReq": {"Type": "structure"}, "unused": {"Type": "structure"}}})");
  EXPECT_TRUE(a.initialized);
  EXPECT_EQ(a.OperationNames(), std::vector<std::string>{"Describe"});
  EXPECT_EQ(a.ShapeNames(), (std::vector<std::string>{"DescribeInput", "DescribeOutput"}));
}

}  // namespace
}  // namespace smelter::api
