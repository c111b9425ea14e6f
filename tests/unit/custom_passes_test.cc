// Per-service customizations.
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
using testing::LoadModel;
using testing::WidgetsModel;

// Runs whole models through loading and set-up, then inspects the resulting shape graph for
// changes that depend on the service's name. The small models are put together from strings, with
// an abbreviation in the metadata selecting the service. The stream-service tests instead attach
// definition files from disk, because the sibling definition is located from the attached path.
// Most checks compare shape addresses as well as names, since a reference's name and the shape it
// points to can differ after a customization.
const char* kObjectShapes = R"(
  "PutObjectRequest": {"type": "structure", "required": ["ContentMD5"], "members": {
    "ContentMD5": {"shape": "ContentMD5"}, "Expires": {"shape": "Expires"}}},
  "GetObjectOutput": {"type": "structure", "members": {
    "ContentMD5": {"shape": "ContentMD5"}, "Expires": {"shape": "Expires"}}},
  "HeadObjectOutput": {"type": "structure", "members": {"Expires": {"shape": "Expires"}}},
  "ListObjectsOutput": {"type": "structure", "members": {"Marker": {"shape": "ContentMD5"}}},
  "ContentMD5": {"type": "string"},
  "Expires": {"type": "timestamp", "locationName": "Expires"})";

const char* kObjectOperations = R"(
  "PutObject": {"name": "PutObject", "input": {"shape": "PutObjectRequest"}},
  "GetObject": {"name": "GetObject", "output": {"shape": "GetObjectOutput"}},
  "HeadObject": {"name": "HeadObject", "output": {"shape": "HeadObjectOutput"}},
  "ListObjects": {"name": "ListObjects", "output": {"shape": "ListObjectsOutput"}})";

// Splices the name into the metadata as raw JSON, so it must need no escaping. Operations and
// shapes stay the same from one name to another, so a difference between two results comes from
// the service name alone.
std::unique_ptr<API> ObjectStore(const char* name, const char* operations = kObjectOperations) {
  return LoadModel(WidgetsModel(operations, kObjectShapes, std::string(R"("serviceAbbreviation": ")") + name + "\""));
}

TEST(KestoCustomizations, DropsContentMD5AndTurnsOutputExpiresIntoString) {
  auto a = ObjectStore("Kesto");
  ASSERT_EQ(a->PackageName(), "kesto");
  // The model declares PutObjectRequest, but set-up renames an operation's input shape after the
  // operation, hence PutObjectInput here.
  const Shape& put = *a->Shapes.at("PutObjectInput");
  const Shape& get = *a->Shapes.at("GetObjectOutput");
  const Shape& head = *a->Shapes.at("HeadObjectOutput");
  EXPECT_EQ(put.MemberRefs.count("ContentMD5"), 0u);
  EXPECT_EQ(get.MemberRefs.count("ContentMD5"), 0u);
  EXPECT_EQ(put.Required, std::vector<std::string>{"ContentMD5"});  // left alone

  // The removed references are still listed by, and keep alive, the shape they named.
  const Shape& md5 = *a->Shapes.at("ContentMD5");
  // Three members name this shape: ContentMD5 in the put input, ContentMD5 in the get output and
  // Marker in the list output. The first two have left their MemberRefs, yet the count stays at
  // three and the loop can still read them through these pointers.
  ASSERT_EQ(md5.refs.size(), 3u);
  for (const ShapeRef* r : md5.refs) EXPECT_EQ(r->ShapeName, "ContentMD5");

  // Inputs keep their Expires; outputs share one string copy, never registered.
  const Shape& timestamp = *a->Shapes.at("Expires");
  EXPECT_EQ(put.MemberRefs.at("Expires")->Shape, &timestamp);
  // Of the three Expires references only the input's remains here. The other two have moved to the
  // string copy, whose own list is checked below to hold exactly two, so no stale back-reference
  // is left on the timestamp.
  EXPECT_EQ(timestamp.refs.size(), 1u);
  const ShapeRef& getExpires = *get.MemberRefs.at("Expires");
  const ShapeRef& headExpires = *head.MemberRefs.at("Expires");
  const Shape* str = getExpires.Shape;
  // An assertion that stops the test, because the checks below dereference the pointer.
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(headExpires.Shape, str);
  EXPECT_NE(str, &timestamp);
  EXPECT_EQ(str->Type, "string");
  EXPECT_EQ(str->LocationName, "Expires");  // a copy of the record
  // The reference keeps its old name although it now points elsewhere: looking up "Expires" in
  // Shapes still gives the timestamp, so only the Shape pointer leads to the string.
  EXPECT_EQ(getExpires.ShapeName, "Expires");
  EXPECT_EQ(str->refs.size(), 2u);
  // The list holds the addresses of the member references themselves. This works only because
  // getExpires and headExpires are bound by reference; a copy would have another address.
  EXPECT_TRUE(std::find(str->refs.begin(), str->refs.end(), &getExpires) != str->refs.end());
  EXPECT_TRUE(std::find(str->refs.begin(), str->refs.end(), &headExpires) != str->refs.end());
  EXPECT_EQ(getExpires.GoType(), "*string");
  // Code that walks Shapes does not meet the string copy; it is reached through the output members
  // alone.
  for (const auto& [name, s] : a->Shapes) EXPECT_NE(s.get(), str) << name;
}

// Without an input that uses Expires, moving both output references leaves the timestamp with no
// user, so it is removed as unused. In the test above the put input's one reference keeps it.
TEST(KestoCustomizations, TimestampOnlyInOutputsIsDropped) {
  auto a =
      LoadModel(WidgetsModel(R"("GetObject": {"name": "GetObject", "output": {"shape": "GetObjectOutput"}},
                                     "HeadObject": {"name": "HeadObject", "output": {"shape": "HeadObjectOutput"}})",
                             R"("GetObjectOutput": {"type": "structure", "members": {"Expires": {"shape": "Expires"}}},
                                     "HeadObjectOutput": {"type": "structure", "members": {"Expires": {"shape": "Expires"}}},
                                     "Expires": {"type": "timestamp"})",
                             R"("serviceAbbreviation": "Kesto")"));
  EXPECT_EQ(a->Shapes.count("Expires"), 0u);
  // The member's shape must outlive the removal of the registered "Expires", which it does because
  // it points at the separate copy.
  EXPECT_EQ(a->Shapes.at("GetObjectOutput")->MemberRefs.at("Expires")->Shape->Type, "string");
}

// "Nope" is not among the shapes, so the reference has a null Shape. The customization has to
// check for that before copying, and it invents no string shape for the member.
TEST(KestoCustomizations, ExpiresWithoutShapeIsLeftAlone) {
  auto a =
      LoadModel(WidgetsModel(R"("GetObject": {"name": "GetObject", "output": {"shape": "GetObjectOutput"}})",
                             R"("GetObjectOutput": {"type": "structure", "members": {"Expires": {"shape": "Nope"}}})",
                             R"("serviceAbbreviation": "Kesto")"));
  const ShapeRef& expires = *a->Shapes.at("GetObjectOutput")->MemberRefs.at("Expires");
  EXPECT_EQ(expires.Shape, nullptr);
  EXPECT_EQ(expires.ShapeName, "Nope");
}

// The control case: the model of the first Kesto test under another name keeps its ContentMD5
// member, and its output Expires still points at the registered timestamp itself.
TEST(Customizations, OtherServicesAreNotChanged) {
  auto a = ObjectStore("Widgets");
  EXPECT_EQ(a->Shapes.at("PutObjectInput")->MemberRefs.count("ContentMD5"), 1u);
  EXPECT_EQ(a->Shapes.at("GetObjectOutput")->MemberRefs.at("Expires")->Shape, a->Shapes.at("Expires").get());
}

// The redirection goes by member name and reaches nested structures too: ListInput is the
// operation's input, while Paging is only a member of its result.
TEST(NimbrelCustomizations, MaxItemsPointsAtInteger) {
  const char* shapes = R"(
    "ListRequest": {"type": "structure", "members": {"MaxItems": {"shape": "MaxItemsText"}}},
    "Paging": {"type": "structure", "members": {"MaxItems": {"shape": "MaxItemsText"}, "Other": {"shape": "MaxItemsText"}}},
    "ListResult": {"type": "structure", "members": {"Paging": {"shape": "Paging"}, "Count": {"shape": "Integer"}}},
    "MaxItemsText": {"type": "string"})";
  const char* ops = R"("List": {"name": "List", "input": {"shape": "ListRequest"}, "output": {"shape": "ListResult"}})";
  // Integer has to be in the model as the target. The Count member of ListResult also uses it,
  // which gives it one ordinary reference.
  auto a = LoadModel(WidgetsModel(ops, std::string(shapes) + R"(, "Integer": {"type": "integer"})",
                                  R"("serviceAbbreviation": "Nimbrel")"));
  const Shape* integer = a->Shapes.at("Integer").get();
  for (const char* owner : {"ListInput", "Paging"}) {
    const ShapeRef& m = *a->Shapes.at(owner)->MemberRefs.at("MaxItems");
    EXPECT_EQ(m.ShapeName, "Integer") << owner;
    EXPECT_EQ(m.Shape, integer) << owner;
  }
  // Other names the same shape as MaxItems in the same structure but is unchanged, so it is the
  // member that is redirected and not the shape MaxItemsText.
  EXPECT_EQ(a->Shapes.at("Paging")->MemberRefs.at("Other")->ShapeName, "MaxItemsText");
  // The one entry is Count; the two redirected members point here without being listed. A count of
  // refs therefore understates the users of this shape.
  EXPECT_EQ(integer->refs.size(), 1u);  // back-references are not touched

  // With no Integer in the model, MaxItems ends with a null Shape and does not fall back to
  // MaxItemsText, so users of this member must allow for null.
  auto without = LoadModel(WidgetsModel(ops, shapes, R"("serviceAbbreviation": "Nimbrel")"));
  EXPECT_EQ(without->Shapes.at("ListInput")->MemberRefs.at("MaxItems")->Shape, nullptr);
}

const std::string kFixtures = std::string(SMELTER_SOURCE_DIR) + "/tests/fixtures/models";

TEST(TabulonstreamsCustomizations, SharedShapesUseTheSiblingPackage) {
  API a;
  a.Attach(kFixtures + "/streams.tabulon/2012-08-10/api-2.json");
  // Attach has to come first: set-up derives the sibling's path from the attached file's path and
  // reads that second definition.
  a.Setup();
  ASSERT_EQ(a.PackageName(), "tabulonstreams");
  const std::string tabulon = "qor.example/sdk/service/tabulon";
  for (const char* shared : {"AttributeValue", "AttributeMap", "ListAttributeValue", "StringAttributeValue"}) {
    EXPECT_EQ(a.Shapes.at(shared)->resolvePkg, tabulon) << shared;
  }
  // Only this service has them, or the sibling dropped them as unused.
  for (const char* own : {"GetRecordsInput", "Record", "SampleList", "StreamsOnlyName", "StreamViewType"}) {
    // An empty resolvePkg marks a shape that belongs to the service's own package.
    EXPECT_EQ(a.Shapes.at(own)->resolvePkg, "") << own;
  }
}

TEST(TabulonstreamsCustomizations, ExamplesNameTheSiblingPackageOnceAndImportIt) {
  API a;
  a.Attach(kFixtures + "/streams.tabulon/2012-08-10/api-2.json");
  a.Setup();
  // Shared types carry the tabulon qualifier and the service's own input carries tabulonstreams.
  // AttributeValue contains a list of itself, so the example opens it one level down inside L and
  // then stops with the "Recursive values" line.
  EXPECT_EQ(gen::ExampleInput(*a.Operations.at("GetRecords")), R"go(params := &tabulonstreams.GetRecordsInput{
Keys: map[string]*tabulon.AttributeValue{ // Required
"Key": &tabulon.AttributeValue{ // Required
L: []*tabulon.AttributeValue{
&tabulon.AttributeValue{ // Required
// Recursive values...
},
// More values...
},
N: qor.String("NumberAttributeValue"),
S: qor.String("StringAttributeValue"),
},
// More values...
},
Filter: &tabulon.AttributeValue{
L: []*tabulon.AttributeValue{
&tabulon.AttributeValue{ // Required
// Recursive values...
},
// More values...
},
N: qor.String("NumberAttributeValue"),
S: qor.String("StringAttributeValue"),
},
Limit: qor.Int64(1),
Samples: []*tabulon.AttributeValue{
&tabulon.AttributeValue{ // Required
L: []*tabulon.AttributeValue{
&tabulon.AttributeValue{ // Required
// Recursive values...
},
// More values...
},
N: qor.String("NumberAttributeValue"),
S: qor.String("StringAttributeValue"),
},
// More values...
},
ViewType: qor.String("StreamViewType"),
})go");
  std::string file = gen::ExampleGoCode(a);
  // Cuts the file at the first closing parenthesis that ends a line, which is the end of the
  // import block, so the rest of the generated code is not compared.
  EXPECT_EQ(file.substr(0, file.find(")\n")),
            "import (\n\"bytes\"\n\"fmt\"\n\"time\"\n\n\"qor.example/sdk/qor\"\n\"qor.example/sdk/qor/session\"\n"
            "\"qor.example/sdk/service/tabulonstreams\"\n\"qor.example/sdk/service/tabulon\"\n");
}

TEST(TabulonstreamsCustomizations, SiblingPathReplacesEveryOccurrence) {
  namespace fs = std::filesystem;
  ScratchDir scratch;
  const fs::path root = scratch.Path();
  // The directory name occurs twice on purpose. Replacing only one occurrence would give a mixed
  // path such as tabulon/streams.tabulon, and the error expected below would name the wrong file.
  fs::path own = root / "streams.tabulon" / "streams.tabulon";
  fs::path sibling = root / "tabulon" / "tabulon";
  fs::create_directories(own);
  fs::copy_file(kFixtures + "/streams.tabulon/2012-08-10/api-2.json", own / "api-2.json");

  API missing;
  missing.Attach((own / "api-2.json").string());
  // Must run before the sibling directory is created. Attach alone succeeds; it is Setup that
  // opens the sibling and raises.
  EXPECT_EQ(FailureText([&] { missing.Setup(); }),
            "open " + (sibling / "api-2.json").string() + ": no such file or directory");

  // A sibling that is not a whole definition fails the set-up, at its position.
  fs::create_directories(sibling);
  // The first text is 14 characters long, so its end of input is reported at column 15, one past
  // the last character.
  for (const auto& [text, failure] : std::vector<std::pair<std::string, std::string>>{
           {"{\"metadata\": {", ":1:15: json: unexpected end of JSON input"},
           {"[]", ":1:1: json: cannot unmarshal array into Go value of type API"}}) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Setup reads it. Opening it also truncates it, so the second text replaces the first.
    std::ofstream(sibling / "api-2.json") << text;
    API broken;
    broken.Attach((own / "api-2.json").string());
    EXPECT_EQ(FailureText([&] { broken.Setup(); }), (sibling / "api-2.json").string() + failure) << text;
  }
  // copy_file refuses by default to overwrite an existing file, so the broken sibling must go
  // first.
  fs::remove(sibling / "api-2.json");

  fs::copy_file(kFixtures + "/tabulon/2012-08-10/api-2.json", sibling / "api-2.json");
  API found;
  found.Attach((own / "api-2.json").string());
  found.Setup();
  EXPECT_EQ(found.Shapes.at("AttributeValue")->resolvePkg, "qor.example/sdk/service/tabulon");

  // A directory that does not name the stream service leads back to the
  // service's own definition: a failure, not a set-up without end.
  fs::path plain = root / "streams" / "2012-08-10";
  fs::create_directories(plain);
  fs::copy_file(kFixtures + "/streams.tabulon/2012-08-10/api-2.json", plain / "api-2.json");
  API self;
  self.Attach((plain / "api-2.json").string());
  EXPECT_EQ(FailureText([&] { self.Setup(); }),
            "the sibling definition " + (plain / "api-2.json").string() + " of tabulonstreams is the service itself");
}

}  // namespace
}  // namespace smelter::api
