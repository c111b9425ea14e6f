// Reading model files into the records: key matching, kind mismatches,
// merging, and the file and string entry points.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/api/model_json.h"
#include "private/util/failure.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::api {
namespace {

using testing::FailureText;

// Decodes `json` into the record with `read`; returns the reader's first mismatch.
template <typename T, typename Fn>
std::string Decode(std::string_view json, T& out, Fn read) {
  // The parsed document lives only as long as this call, while the tests look at `out` afterwards,
  // so nothing kept in the record may point into it.
  rapidjson::Document doc;
  std::string err;
  EXPECT_TRUE(util::ParseWholeJsonValue(json, doc, &err)) << err << " in " << json;
  util::JsonReader r;
  read(r, doc, out);
  // Empty when every value fitted. A mismatch does not stop the reading, so callers check both
  // this text and the fields that were still filled.
  return r.Error();
}

std::string DecodeShape(std::string_view json, Shape& s) {
  return Decode(json, s, [](util::JsonReader& r, const util::JsonNode& v, Shape& o) { ReadShape(r, v, o); });
}

std::string DecodeAPI(std::string_view json, API& a) {
  return Decode(json, a, [](util::JsonReader& r, const util::JsonNode& v, API& o) { ReadAPI(r, v, o); });
}

struct ShapeCase {
  const char* json;
  int64_t min, max;
  std::string type;
  // Tells only whether an error is reported; its wording is not compared.
  bool mismatch;
};

// Integer fields go by how the number is written, not by its value: 1e2 is the whole number 100
// and still a mismatch. 9223372036854775808 is one more than INT64_MAX and is refused rather than
// wrapped. A null is no mismatch.
TEST(ModelReader, ShapeKeysAndIntegerKinds) {
  const ShapeCase cases[] = {
      {R"({"Min": 3, "Max": 9, "Type": "list"})", 3, 9, "list", false},
      {R"({"MIN": 3, "type": "list"})", 3, 0, "list", false},                 // letter case ignored
      {R"({"Min": 1.5, "Max": 7, "Type": "string"})", 0, 7, "string", true},  // fraction: rest still read
      {R"({"Min": 1e2, "Max": 2})", 0, 2, "", true},                          // exponent
      {R"({"Min": 9223372036854775808})", 0, 0, "", true},                    // overflow
      {R"({"Min": 9223372036854775807, "Max": -9223372036854775808})", INT64_MAX, INT64_MIN, "", false},
      {R"({"Min": "3", "Type": 4})", 0, 0, "", true},
      {R"({"Version": 2, "Type": "map", "Extra": {"a": [1]}})", 0, 0, "map", false},  // unknown keys
      {R"({"Type": "a", "Type": "b"})", 0, 0, "b", false},                            // later key wins
      {R"({"Min": null, "Type": null})", 0, 0, "", false},
  };
  for (const auto& c : cases) {
    // A fresh record per row, so a field that was refused or absent shows its default of 0 or the
    // empty string.
    Shape s;
    std::string err = DecodeShape(c.json, s);
    EXPECT_EQ(s.Min, c.min) << c.json;
    EXPECT_EQ(s.Max, c.max) << c.json;
    EXPECT_EQ(s.Type, c.type) << c.json;
    EXPECT_EQ(!err.empty(), c.mismatch) << c.json << ": " << err;
  }
}

// A key that equals a field's JSON name goes to that field, and only a key without an exact match
// goes to the first one that fits regardless of case. So "OPERATION" fills the name, while
// "Operation" with a string is a mismatch on the link and is not passed on to the name.
TEST(ModelReader, ExactNameBeatsFirstCaseInsensitiveField) {
  // The waiter has "operation" (the name) before "Operation" (the link).
  struct {
    const char* json;
    std::string opName;
    bool mismatch;
  } cases[] = {
      {R"({"operation": "Describe"})", "Describe", false},
      {R"({"OPERATION": "Describe"})", "Describe", false},
      {R"({"Operation": {"Name": "Describe"}})", "", false},
      {R"({"Operation": null, "operation": "X"})", "X", false},
      {R"({"Operation": "Describe"})", "", true},
      {R"({"Operation": {"Name": 1}, "Delay": 5})", "", true},
  };
  for (const auto& c : cases) {
    Waiter w;
    std::string err =
        Decode(c.json, w, [](util::JsonReader& r, const util::JsonNode& v, Waiter& o) { ReadWaiter(r, v, o); });
    EXPECT_EQ(w.OperationName, c.opName) << c.json;
    // The link stays null even for the row that gives it a well-formed object; a wrong kind inside
    // such an object is still reported, as the last row shows.
    EXPECT_EQ(w.Operation, nullptr) << c.json;
    EXPECT_EQ(!err.empty(), c.mismatch) << c.json << ": " << err;
  }
}

// The empty error matters as much as the untouched fields: a value such as [1] for refs would
// hardly fit, so the keys must be skipped as unknown and not tried and refused.
TEST(ModelReader, FieldsWithoutJSONNameAreNeverRead) {
  API a;
  EXPECT_EQ(DecodeAPI(R"({"initialized": true, "imports": {"x": true}, "name": "Forced", "path": "/elsewhere",
    "Metadata": {"ServiceFullName": "Widgets"},
    "Shapes": {"S": {"refs": [1], "resolvePkg": "other/pkg", "API": {}, "Type": "list"}},
    "Operations": {"Op": {"API": {}, "input": {"Shape": "S", "API": {}}}}})",
                      a),
            "");
  EXPECT_FALSE(a.initialized);
  EXPECT_EQ(a.name, "");
  EXPECT_EQ(a.path, "");
  // With no name taken from the text, the struct name comes from the service's full name in the
  // metadata.
  EXPECT_EQ(a.StructName(), "Widgets");
  const Shape& s = *a.Shapes["S"];
  EXPECT_TRUE(s.refs.empty());
  EXPECT_EQ(s.resolvePkg, "");
  EXPECT_EQ(s.API, nullptr);
  EXPECT_EQ(s.Type, "list");
  const Operation& op = *a.Operations["Op"];
  EXPECT_EQ(op.API, nullptr);
  EXPECT_EQ(op.InputRef.ShapeName, "S");  // "Shape" fills the name: the link has no JSON name
  EXPECT_EQ(op.InputRef.Shape, nullptr);
}

TEST(ModelReader, UnsignedRejectsNegative) {
  HTTPInfo h;
  auto read = [](util::JsonReader& r, const util::JsonNode& v, HTTPInfo& o) { ReadHTTPInfo(r, v, o); };
  EXPECT_EQ(Decode(R"({"ResponseCode": 200, "method": "GET"})", h, read), "");
  EXPECT_EQ(h.ResponseCode, 200u);
  EXPECT_EQ(h.Method, "GET");
  // Decodes into the record already holding 200, so the check after it shows that -1 neither wraps
  // around to a large unsigned number nor resets the field.
  EXPECT_NE(Decode(R"({"ResponseCode": -1})", h, read), "");
  EXPECT_EQ(h.ResponseCode, 200u);
}

// A wrong kind costs only the value it sits in. "Op" stays although the shape name in its input is
// a number, whereas "Bad", which is no object at all, gets no entry.
TEST(ModelReader, WrongKindsLeaveFieldsAndGoOn) {
  API a;
  std::string err = DecodeAPI(R"({
    "shapes": "x",
    "Operations": {"Op": {"input": {"shape": 3}, "Name": "Op"}, "Bad": 7},
    "Metadata": {"ServiceFullName": "Widgets", "Protocol": ["json"]}
  })",
                              a);
  EXPECT_NE(err, "");
  EXPECT_TRUE(a.Shapes.empty());
  // Fatal on failure because the lines below dereference the entry for "Op".
  ASSERT_EQ(a.OperationNames(), std::vector<std::string>{"Op"});
  EXPECT_EQ(a.Operations["Op"]->Name, "Op");
  EXPECT_EQ(a.Operations["Op"]->InputRef.ShapeName, "");
  EXPECT_EQ(a.Metadata.ServiceFullName, "Widgets");
  EXPECT_EQ(a.Metadata.Protocol, "");

  Shape s;
  // Filled beforehand so that a refused value leaving the field alone can be told from one that
  // clears it.
  s.Required = {"Keep"};
  EXPECT_NE(DecodeShape(R"({"members": [1], "required": {"a": 1}, "Enum": ["a", 2, "c"], "Type": "structure"})", s),
            "");
  EXPECT_TRUE(s.MemberRefs.empty());
  EXPECT_EQ(s.Required, std::vector<std::string>{"Keep"});
  EXPECT_EQ(s.Type, "structure");
}

// Merging has different depths. Metadata is merged field by field, so APIVersion survives a text
// that gives only Protocol. Shapes are merged by name, so B survives, but a name given again gets
// a new record. Operations, absent from the second text, stay as they were.
TEST(ModelReader, MergesIntoFilledRecord) {
  API a;
  ASSERT_EQ(DecodeAPI(R"({"Metadata": {"APIVersion": "2015-06-30"},
    "Shapes": {"A": {"Type": "structure", "Documentation": "old"}, "B": {"Type": "list"}},
    "Operations": {"Op": {"Name": "Op", "HTTP": {"Method": "GET"}}}})",
                      a),
            "");
  // Taken before the second decode, since the map will hold a different record under "A"
  // afterwards.
  Shape* oldA = a.Shapes["A"].get();
  oldA->refs.push_back(&a.Operations["Op"]->InputRef);
  ASSERT_EQ(DecodeAPI(R"({"Metadata": {"Protocol": "json"}, "Shapes": {"A": {"Type": "map"}, "C": {}}})", a), "");
  EXPECT_EQ(a.Metadata.APIVersion, "2015-06-30");
  EXPECT_EQ(a.Metadata.Protocol, "json");
  EXPECT_EQ(a.ShapeNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(a.Shapes["A"]->Type, "map");
  EXPECT_EQ(a.Shapes["A"]->Documentation, "");  // replaced whole, not merged
  EXPECT_EQ(oldA->Documentation, "old");        // retired, still alive for links
  EXPECT_EQ(a.Shapes["B"]->Type, "list");
  EXPECT_EQ(a.Operations["Op"]->HTTP.Method, "GET");

  // An explicit null empties the map, unlike a missing key, which leaves it as it is.
  ASSERT_EQ(DecodeAPI(R"({"Shapes": null})", a), "");
  EXPECT_TRUE(a.Shapes.empty());
}

// The token fields accept a value of any kind, so a list and a number are both read without a
// mismatch. All three decodes share one operation, and each depends on what the one before left in
// it.
TEST(ModelReader, AnyValuesAndOptionalPaginator) {
  Operation op;
  auto read = [](util::JsonReader& r, const util::JsonNode& v, Operation& o) { ReadOperation(r, v, o); };
  ASSERT_EQ(Decode(R"({"Paginator": {"input_token": ["A", "B"], "output_token": 3, "limit_key": "Max"}})", op, read),
            "");
  ASSERT_TRUE(op.Paginator.has_value());
  EXPECT_EQ(op.Paginator->InputTokens.kind, util::JsonValue::Kind::kList);
  EXPECT_EQ(op.Paginator->InputTokens.list.size(), 2u);
  EXPECT_EQ(op.Paginator->OutputTokens.kind, util::JsonValue::Kind::kNumber);
  EXPECT_EQ(op.Paginator->LimitKey, "Max");
  // The paginator already exists, so this object is merged into it and the limit key from the
  // first decode remains.
  ASSERT_EQ(Decode(R"({"Paginator": {"more_results": "More"}})", op, read), "");
  EXPECT_EQ(op.Paginator->LimitKey, "Max");
  EXPECT_EQ(op.Paginator->MoreResults, "More");
  // Null removes the optional altogether instead of leaving a paginator with empty fields.
  ASSERT_EQ(Decode(R"({"Paginator": null})", op, read), "");
  EXPECT_FALSE(op.Paginator.has_value());
}

TEST(JsonText, StringsReadAsValidUTF8) {
  // Invalid bytes and unpaired surrogate escapes become U+FFFD, one per
  // invalid byte; a valid pair makes one character.
  const std::string R = "\xEF\xBF\xBD";
  std::pair<std::string, std::string> cases[] = {
      {R"("plain \"q\" \\ \/ \b\f\n\r\t")", "plain \"q\" \\ / \b\f\n\r\t"},
      {"\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\"a\xFF"
       "b\"",
       "a" + R + "b"},
      {"\"\xE2\x82\"", R + R},                  // cut short
      {"\"\xC0\xAF\"", R + R},                  // overlong
      {"\"\xED\xA0\x80\"", R + R + R},          // an encoded surrogate
      {"\"\xF4\x90\x80\x80\"", R + R + R + R},  // beyond U+10FFFF
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDC00x")", R + "x"},
      {R"("\ud800x")", R + "x"},
      {R"("\ud800\n")", R + "\n"},
      {R"("\ud800\u0041")", R + "A"},
      {R"("\ud800\ud800\udc00")", R + "\xF0\x90\x80\x80"},
      {R"("\u00e9\u0000z")", std::string("\xC3\xA9\0z", 4)},
  };
  for (const auto& [json, want] : cases) {
    Shape s;
    // Replaced bytes are not reported: the error stays empty even where U+FFFD was put in.
    EXPECT_EQ(DecodeShape(R"({"Documentation": )" + json + "}", s), "") << json;
    EXPECT_EQ(s.Documentation, want) << json;
  }
  // Keys are read the same way: an invalid byte keeps the key from matching.
  Shape s;
  EXPECT_EQ(DecodeShape("{\"Typ\xFF\": \"list\", \"T\\u0079pe\": \"map\"}", s), "");
  EXPECT_EQ(s.Type, "map");
}

TEST(JsonText, LongStringsEndRunsAtEveryPosition) {
  // Plain bytes are read several at a time: a byte that ends a run is found
  // wherever it falls among them.
  const std::string R = "\xEF\xBF\xBD";
  // An escape, a multi-byte character and an invalid byte need care of their own, while 0x7F and
  // the blank are ordinary bytes that must pass through unchanged.
  const std::pair<std::string, std::string> specials[] = {
      {"\\\"", "\""}, {"\\n", "\n"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", R}, {"\x7F", "\x7F"}, {" ", " "},
  };
  // The a's before and the z's after always add up to 33, so the special text moves from the very
  // start to the very end of a string and meets every offset of a 32-byte step on the way.
  for (size_t at = 0; at <= 33; ++at) {
    for (const auto& [raw, read] : specials) {
      std::string before(at, 'a'), after(33 - at, 'z');
      Shape s;
      ASSERT_EQ(DecodeShape("{\"Documentation\": \"" + before + raw + after + "\"}", s), "") << at << raw;
      EXPECT_EQ(s.Documentation, before + read + after) << at << raw;
    }
    rapidjson::Document doc;
    std::string err;
    // 0x1F is the highest control character, which JSON forbids unescaped in a string; the blank,
    // next after it, is among the accepted bytes above.
    EXPECT_FALSE(
        util::ParseWholeJsonValue("\"" + std::string(at, 'a') + "\x1F" + std::string(9, 'b') + "\"", doc, &err))
        << at;
    // Here the closing quote is the byte that ends the run, at each position in turn.
    EXPECT_TRUE(util::ParseWholeJsonValue("\"" + std::string(at, 'a') + "\"", doc, &err)) << at;
  }
}

TEST(JsonText, MalformedTexts) {
  const char* bad[] = {
      "",
      " ",
      "{",
      R"({"a" 1})",
      R"({"a": 1,})",
      "[1,]",
      "[1 2]",
      R"({"a": 01})",
      "nul",
      "tru",
      "-",
      "1.",
      "1e",
      ".5",
      "+1",
      "NaN",
      "Infinity",
      R"({'a': 1})",
      R"({"a": "\x"})",
      R"({"a": "\u12"})",
      "\"a\tb\"",
      "\"unclosed",
      "\xEF\xBB\xBF{}",
      R"({"a": 1} x)",
      "{}{}",
      R"({a: 1})",
  };
  for (const char* text : bad) {
    rapidjson::Document doc;
    std::string err;
    EXPECT_FALSE(util::ParseWholeJsonValue(text, doc, &err)) << text;
    // Every message starts with this prefix; searching backwards from position 0 can match only at
    // the start of the text.
    EXPECT_EQ(err.rfind("json: ", 0), 0u) << text << ": " << err;
  }
  const char* good[] = {"{}", " [ ] ", "0", "-0.5e+3", R"({"a": [true, false, null, "x", {"b": {}}]})", "\"\""};
  for (const char* text : good) {
    rapidjson::Document doc;
    std::string err;
    EXPECT_TRUE(util::ParseWholeJsonValue(text, doc, &err)) << text << ": " << err;
  }
  rapidjson::Document doc;
  // Reading just the first value stops where that value ends, so what follows is never judged:
  // "0x" is the number 0 with an x left over. The whole-value call refuses such a rest, as with
  // {"a": 1} x above.
  EXPECT_TRUE(util::ParseFirstJsonValue("{} trailing junk [", doc, nullptr));
  EXPECT_TRUE(util::ParseFirstJsonValue("0x", doc, nullptr));
}

TEST(JsonText, SyntaxErrorsGiveLineAndColumn) {
  struct {
    std::string text;
    // The offset counts bytes from zero, line and column from one. In the second row the stray
    // comma is byte 15 and its line starts at byte 11, which makes column 15 - 11 + 1 = 5. The
    // fourth row reaches column 8 because the accented letter counts as two bytes.
    size_t offset, line, column;
    std::string what;
  } cases[] = {
      {"", 0, 1, 1, "json: unexpected end of JSON input"},
      {"{\n\"a\": [1,\n  2,,", 15, 3, 5, "json: invalid character ',' looking for beginning of value"},
      {"{\r\n\"a\": x}", 8, 2, 6, "json: invalid character 'x' looking for beginning of value"},
      {"[\"\xC3\xA9\", @]", 7, 1, 8, "json: invalid character '@' looking for beginning of value"},
      {"[1\n\n", 4, 3, 1, "json: unexpected end of JSON input"},
      {"{\"a\" 1}", 5, 1, 6, "json: invalid character '1' after object key"},
  };
  for (const auto& c : cases) {
    rapidjson::Document doc;
    util::JsonSyntaxError e;
    ASSERT_FALSE(util::ParseFirstJsonValue(c.text, doc, &e)) << c.text;
    EXPECT_EQ(e.text, c.what) << c.text;
    EXPECT_EQ(e.offset, c.offset) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_EQ(e.At("d/f.json"), "d/f.json:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": " + c.what);
    // The short form keeps the byte offset, but for the end of the text.
    std::string shortForm;
    ASSERT_FALSE(util::ParseFirstJsonValue(c.text, doc, &shortForm));
    // For {"a" 1} the suffix is " (at byte 5)". An offset equal to the text's size means the input
    // ran out, and then nothing is added.
    EXPECT_EQ(shortForm, c.offset < c.text.size() ? c.what + " (at byte " + std::to_string(c.offset) + ")" : c.what);
  }
}

TEST(JsonText, WhiteSpaceRunsEndAtEveryPosition) {
  // White space is skipped several bytes at a time: the byte after a run is
  // found wherever it falls among them, and a run may reach the end.
  const std::string kinds = " \n\t\r";
  for (size_t n = 0; n <= 40; ++n) {
    std::string run;
    // Stepping by 7 modulo 4 goes through all four kinds, and adding n shifts the start: for n = 5
    // the indexes are 1, 0, 3, 2, 1. Runs of different lengths thus also differ in their mix.
    for (size_t i = 0; i < n; ++i) run += kinds[(i * 7 + n) % kinds.size()];
    rapidjson::Document doc;
    util::JsonSyntaxError e;
    ASSERT_FALSE(util::ParseFirstJsonValue("[" + run + "@]", doc, &e)) << n;
    // The bracket is byte 0 and the run takes bytes 1 to n, so the bad character sits at n + 1.
    EXPECT_EQ(e.offset, n + 1) << n;
    EXPECT_EQ(e.text, "json: invalid character '@' looking for beginning of value") << n;
    // No byte follows the run here, so skipping has to stop at the end of the text by itself.
    ASSERT_FALSE(util::ParseFirstJsonValue("[1" + run, doc, &e)) << n;
    EXPECT_EQ(e.text, "json: unexpected end of JSON input") << n;
    std::string err;
    // Puts the run in each place where this object may have white space, including before and
    // after the whole value.
    EXPECT_TRUE(
        util::ParseWholeJsonValue(run + "{" + run + "\"a\"" + run + ":" + run + "1" + run + "}" + run, doc, &err))
        << n << ": " << err;
  }
}

// The same literal is read as a signed integer, an unsigned integer and a double, and each may
// take or refuse it on its own. 18446744073709551615 is 2^64 - 1, too big for Min but not for
// ResponseCode. 9007199254740993 is 2^53 + 1, exact as an integer but rounded to ...992 as a
// double.
TEST(JsonText, NumbersOutOfRangeAreMismatchesNotSyntaxErrors) {
  const std::string huge(400, '9');
  struct {
    std::string literal;
    bool intOK;  // fills Min
    int64_t min;
    bool uintOK;  // fills ResponseCode
    bool anyOK;   // fills the token as a number
    // Zero where the token is refused. 1e-400 also gives zero but is accepted, as a number too
    // small for a double rather than one too large.
    double number;
  } cases[] = {
      {"7", true, 7, true, true, 7},
      {"-0", true, 0, false, true, -0.0},
      {"1e400", false, 0, false, false, 0},
      {"-1e400", false, 0, false, false, 0},
      {huge, false, 0, false, false, 0},
      {"1e-400", false, 0, false, true, 0},
      {"18446744073709551615", false, 0, true, true, 18446744073709551615.0},
      {"-9223372036854775809", false, 0, false, true, -9223372036854775808.0},
      {"9007199254740993", true, 9007199254740993, true, true, 9007199254740992.0},
      {"0.1e1", false, 0, false, true, 1},
  };
  for (const auto& c : cases) {
    API a;
    // Each literal is followed by a plain field, Type, Method or limit_key, which shows that
    // reading went on after a refusal.
    std::string err = DecodeAPI(R"({"Shapes": {"S": {"Min": )" + c.literal + R"(, "Type": "list"}},
      "Operations": {"Op": {"HTTP": {"ResponseCode": )" +
                                    c.literal + R"(, "Method": "GET"},
                            "Paginator": {"input_token": [)" +
                                    c.literal + R"(], "limit_key": "Max"}}}})",
                                a);
    // One reader covers all three places, so the error is empty only if every one of them took the
    // literal.
    EXPECT_EQ(err.empty(), c.intOK && c.uintOK && c.anyOK) << c.literal << ": " << err;
    ASSERT_EQ(a.ShapeNames(), std::vector<std::string>{"S"}) << c.literal;
    EXPECT_EQ(a.Shapes["S"]->Type, "list");
    EXPECT_EQ(a.Shapes["S"]->Min, c.intOK ? c.min : 0) << c.literal;
    const Operation& op = *a.Operations["Op"];
    EXPECT_EQ(op.HTTP.Method, "GET");
    // The conversion runs only for literals that fit; for the 400 nines it would throw.
    EXPECT_EQ(op.HTTP.ResponseCode, c.uintOK ? std::stoull(c.literal) : 0u) << c.literal;
    ASSERT_EQ(op.Paginator->InputTokens.list.size(), 1u);
    const util::JsonValue& t = op.Paginator->InputTokens.list[0];
    // A refused token still takes its place in the list, as a null, so the list keeps its length
    // of one.
    EXPECT_EQ(t.kind, c.anyOK ? util::JsonValue::Kind::kNumber : util::JsonValue::Kind::kNull) << c.literal;
    EXPECT_EQ(t.number, c.number) << c.literal;
    // Needed besides the comparison above because -0.0 == 0.0 holds.
    EXPECT_EQ(std::signbit(t.number), std::signbit(c.number)) << c.literal;
    EXPECT_EQ(op.Paginator->LimitKey, "Max");
  }
}

TEST(JsonText, AnyValueKeepsTheLaterOfTwoEqualKeys) {
  Operation op;
  auto read = [](util::JsonReader& r, const util::JsonNode& v, Operation& o) { ReadOperation(r, v, o); };
  ASSERT_EQ(Decode(R"({"Paginator": {"input_token": {"a": [1, {"b": 2}], "c": "x", "a": [3]}}})", op, read), "");
  const util::JsonValue& v = op.Paginator->InputTokens;
  ASSERT_EQ(v.kind, util::JsonValue::Kind::kObject);
  ASSERT_EQ(v.object.size(), 2u);
  // The later list replaces the earlier one whole: joined together they would have three elements.
  ASSERT_EQ(v.object.at("a").list.size(), 1u);
  EXPECT_EQ(v.object.at("a").list[0].number, 3);
  EXPECT_EQ(v.object.at("c").string, "x");
}

// Gives each test a scratch directory of its own, with one definition file in it that the test
// writes and then attaches.
class AttachFile : public ::testing::Test {
 protected:
  ScratchDir scratch_;
  std::filesystem::path dir_;
  void SetUp() override { dir_ = scratch_.Path(); }
  // The file name is fixed, so a second call in the same test overwrites the first text. The
  // stream is closed before the path is returned, so the file is complete when it is attached.
  std::string Write(const std::string& text) {
    auto p = dir_ / "api-2.json";
    std::ofstream(p) << text;
    return p.string();
  }
};

TEST_F(AttachFile, ReadsFirstValueOnly) {
  API a;
  a.Attach(Write(R"({"Metadata": {"ServiceFullName": "Widgets"}, "Shapes": {"A": {"Min": 0.5, "Max": 4}}}
{"Metadata": {"ServiceFullName": "Other"}} trailing junk)"));
  // The record keeps the directory of the file, not the file's own path.
  EXPECT_EQ(a.path, dir_.string());
  EXPECT_EQ(a.Metadata.ServiceFullName, "Widgets");
  ASSERT_EQ(a.ShapeNames(), std::vector<std::string>{"A"});
  // A fraction in an integer field does not fail the load; the field keeps 0 and Max after it is
  // still read.
  EXPECT_EQ(a.Shapes["A"]->Min, 0);
  EXPECT_EQ(a.Shapes["A"]->Max, 4);
  // Attaching only reads; it does not mark the record as set up.
  EXPECT_FALSE(a.initialized);
}

TEST_F(AttachFile, MalformedDefinitionIsALoadFailureAtItsPosition) {
  struct {
    std::string text;
    // Holds line, column and message. A text that ends too early is placed just past its last
    // byte, so "nul" fails at column 4. A complete value of the wrong kind is placed at its first
    // byte, such as the bracket at 2:3.
    std::string failure;  // after the path
  } cases[] = {
      {R"({"Metadata": {"ServiceFullName": "Widgets"}, "Shapes": {"A": )", ":1:62: json: unexpected end of JSON input"},
      {"", ":1:1: json: unexpected end of JSON input"},
      {"\n\n", ":3:1: json: unexpected end of JSON input"},
      {"nul", ":1:4: json: unexpected end of JSON input"},
      {"garbage", ":1:1: json: invalid character 'g' looking for beginning of value"},
      {"{\n  \"Metadata\": {\"ServiceFullName\": \"Widgets\"},\n}",
       ":3:1: json: invalid character '}' looking for beginning of object key string"},
      {"{\"Shapes\": {\"A\": {\"Min\": 1.}}}",
       ":1:28: json: invalid character '}' after decimal point in numeric literal"},
      {"\n  [{\"Metadata\": {}}]", ":2:3: json: cannot unmarshal array into Go value of type API"},
      {"null {}", ":1:1: json: cannot unmarshal null into Go value of type API"},
      {" \"text\"", ":1:2: json: cannot unmarshal string into Go value of type API"},
  };
  for (const auto& c : cases) {
    API a;
    // Set beforehand to show that a failed load leaves the record as it was. Some rows have
    // well-formed metadata ahead of the error, and even that must not reach the record.
    a.Metadata.APIVersion = "kept";
    const std::string path = Write(c.text);
    EXPECT_EQ(FailureText([&] { a.Attach(path); }), path + c.failure) << c.text;
    EXPECT_EQ(a.Metadata.ServiceFullName, "") << c.text;
    EXPECT_EQ(a.Metadata.APIVersion, "kept") << c.text;
  }
}

TEST_F(AttachFile, WrongKindsInsideAWellFormedDefinitionStayLenient) {
  API a;
  // Only the outermost value has to be of the right kind. Further in, a wrong kind is passed over
  // without a failure, and its neighbours are still read.
  EXPECT_NO_THROW(a.Attach(Write(R"({"Metadata": {"ServiceFullName": 3, "APIVersion": "1"}, "Shapes": [],
    "Operations": {"Op": {"HTTP": "GET"}}, "Waiters": {}})")));
  EXPECT_EQ(a.Metadata.APIVersion, "1");
  EXPECT_EQ(a.OperationNames(), std::vector<std::string>{"Op"});
}

TEST_F(AttachFile, NestingBeyondTheDepthLimitIsMalformed) {
  // The object, Operations, Op and Paginator take four levels.
  auto tokens = [](size_t depth) {
    return R"({"Operations": {"Op": {"Paginator": {"input_token": )" + std::string(depth, '[') +
           std::string(depth, ']') + R"(, "limit_key": "Max"}}}})";
  };
  API a;
  // The four objects and these lists together reach exactly the limit, which is still accepted.
  a.Attach(Write(tokens(util::kMaxJsonDepth - 4)));
  ASSERT_EQ(a.OperationNames(), std::vector<std::string>{"Op"});
  ASSERT_TRUE(a.Operations["Op"]->Paginator.has_value());
  EXPECT_EQ(a.Operations["Op"]->Paginator->LimitKey, "Max");
  const util::JsonValue* v = &a.Operations["Op"]->Paginator->InputTokens;
  size_t depth = 0;
  // The innermost list is empty and ends the walk before it is counted, so kMaxJsonDepth - 4
  // nested lists give a count of kMaxJsonDepth - 5.
  for (; v->kind == util::JsonValue::Kind::kList && !v->list.empty(); v = &v->list[0]) ++depth;
  EXPECT_EQ(depth, util::kMaxJsonDepth - 5);

  // The first text is one level too deep. The second goes far beyond the limit inside a field that
  // would not take a list anyway, so the limit must hold for values that are not kept as well.
  for (const std::string& text :
       {tokens(util::kMaxJsonDepth - 3), R"({"Shapes": {"A": {"Documentation": )" + std::string(1000000, '[') +
                                             std::string(1000000, ']') + R"(, "Type": "list"}}})"}) {
    API b;
    const std::string path = Write(text);
    const std::string failure = FailureText([&] { b.Attach(path); });
    EXPECT_EQ(failure.rfind(path + ":1:", 0), 0u) << failure.substr(0, 200);
    EXPECT_NE(failure.find(": json: exceeded max depth"), std::string::npos) << failure.substr(0, 200);
    EXPECT_TRUE(b.Operations.empty());
    EXPECT_TRUE(b.Shapes.empty());
  }
  rapidjson::Document doc;
  std::string err;
  // The lists are never closed, yet the error is about depth: the limit is met before the end of
  // the text.
  EXPECT_FALSE(util::ParseFirstJsonValue(std::string(20000, '['), doc, &err));
  EXPECT_NE(err.find("exceeded max depth"), std::string::npos) << err;
}

TEST_F(AttachFile, OpenErrorNamesThePath) {
  API a;
  std::string missing = (dir_ / "nope" / "api-2.json").string();
  try {
    a.Attach(missing);
    FAIL() << "no failure";
  } catch (const util::Failure& f) {
    EXPECT_EQ(std::string(f.what()).rfind("open " + missing + ": ", 0), 0u) << f.what();
  }
  // The directory is recorded even though the file could not be opened.
  EXPECT_EQ(a.path, (dir_ / "nope").string());

  API b;
  EXPECT_THROW(b.Attach("no-such-api-2.json"), util::Failure);
  // A bare file name has no directory part, and the current directory stands in for it.
  EXPECT_EQ(b.path, ".");
}

TEST_F(AttachFile, UnreadableFileIsAFailure) {
  // A directory opens but cannot be read: like malformed content, a failure
  // that names it; nothing is filled.
  API a;
  a.Metadata.APIVersion = "kept";
  try {
    a.Attach(dir_.string());
    ADD_FAILURE() << "no failure";
  } catch (const util::Failure& f) {
    // Compared in full, unlike the open error, of which only the start is checked.
    EXPECT_EQ(std::string(f.what()), "read " + dir_.string() + ": is a directory");
  }
  EXPECT_EQ(a.Metadata.APIVersion, "kept");
  EXPECT_EQ(a.path, dir_.parent_path().string());
}

// A model fixture that does not parse fails its test instead of giving an
// empty model that the test's checks would pass on.
TEST(AttachString, MalformedFixtureFailsTheTest) {
  // Passes only if the statement raises exactly one non-fatal failure whose message contains the
  // given text.
  EXPECT_NONFATAL_FAILURE(testing::LoadModel(testing::WidgetsModel(R"("Ping": {"name": "Ping"},)", "")),
                          "malformed model fixture");
}

TEST(AttachString, NeedsExactlyOneValue) {
  // One text has a second value after the first, which attaching a file would ignore; the other
  // breaks off early. Both leave the record unfilled, and neither may throw, since that would end
  // the test.
  for (const char* text : {R"({"Metadata": {"ServiceFullName": "Widgets"}} {})", R"({"Metadata": )"}) {
    API a;
    a.initialized = true;
    a.AttachString(text);
    EXPECT_EQ(a.Metadata.ServiceFullName, "") << text;
  }
  API a;
  a.initialized = true;
  // White space around the single value does not count as further input.
  a.AttachString(" {\"Metadata\": {\"ServiceFullName\": \"Widgets\"}}\n");
  EXPECT_EQ(a.Metadata.ServiceFullName, "Widgets");
}

TEST(AttachString, DoesNotRerunSetupOnceInitialized) {
  API a;
  // Set before the text is read, since the flag is what keeps the setup passes from running.
  a.initialized = true;
  a.AttachString(R"({"Metadata": {"ServiceAbbreviation": "Widget"},
    "Operations": {"WidgetList": {"Name": "WidgetList"}},
    "Shapes": {"unused": {"Type": "structure"}}})");
  // No pass ran: names as read, nothing created or dropped.
  EXPECT_EQ(a.OperationNames(), std::vector<std::string>{"WidgetList"});
  EXPECT_EQ(a.ShapeNames(), std::vector<std::string>{"unused"});
  // Reading stores a shape under its key but does not copy the key into the shape's own name.
  EXPECT_EQ(a.Shapes["unused"]->ShapeName, "");
}

}  // namespace
}  // namespace smelter::api
