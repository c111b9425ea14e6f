// Positions of model values: strings as written and decoded, values found
// after their keys and in lists, lines and columns, and failures that carry
// them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "private/util/failure.h"
#include "private/util/json.h"
#include "private/util/json_source.h"

namespace smelter::util {
namespace {

std::shared_ptr<SourceText> Source(std::string text) { return std::make_shared<SourceText>("m.json", std::move(text)); }

TEST(JsonPositions, EveryStringAndKeyKnowsItsOffset) {
  // Escapes and invalid bytes make the reader decode a string into the
  // document's own storage; plain ones stay views of the text.
  const std::string text =
      "{\"a\": \"x\",\n \"b\\u0041\": [\"\\n\", \"\xff\", \"" + std::string(70000, 'q') + "\\t\", \"\"]}";
  JsonDocument doc;
  JsonSyntaxError err;
  ASSERT_TRUE(doc.Parse(Source(text), &err)) << err.text;
  const JsonNode& root = doc.Root();
  size_t at = 0;
  for (const auto& m : root.GetObject()) {
    at = text.find('"', at);
    EXPECT_EQ(doc.Pos(m.name).offset, at) << std::string(m.name.GetString(), m.name.GetStringLength());
    at = text.find('"', at + 1) + 1;
    if (m.value.IsString()) {
      at = text.find('"', at);
      EXPECT_EQ(doc.Pos(m.value).offset, at);
      at = text.find('"', at + 1) + 1;
      continue;
    }
    EXPECT_FALSE(doc.Pos(m.value));  // a list has no string of its own
    size_t i = 0;
    for (const auto& e : m.value.GetArray()) {
      const size_t want = ListElement(text, ValueAfterKey(text, doc.Pos(m.name).offset), i++);
      EXPECT_EQ(doc.Pos(e).offset, want) << i;
      EXPECT_EQ(text[want], '"');
    }
  }
  // A decoded string longer than a block of the storage has one of its own.
  EXPECT_TRUE(std::string_view(root["bA"][2].GetString(), root["bA"][2].GetStringLength()) ==
              std::string(70000, 'q') + "\t");
  EXPECT_EQ(std::string_view(root["bA"][1].GetString(), root["bA"][1].GetStringLength()), "\xEF\xBF\xBD");
}

TEST(JsonPositions, LinesAndColumnsCountBytesFromOne) {
  const auto s = Source("ab\n\n\xc3\xa9z\r\nend");
  struct Case {
    size_t offset, line, column;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{2, 1, 3}, Case{3, 2, 1}, Case{4, 3, 1}, Case{6, 3, 3}, Case{9, 4, 1},
                        Case{12, 4, 4}, Case{99, 4, 4}}) {
    size_t line = 0, column = 0;
    s->LineColumn(c.offset, &line, &column);
    EXPECT_EQ(line, c.line) << c.offset;
    EXPECT_EQ(column, c.column) << c.offset;
  }
  EXPECT_EQ(s->Locate(6), "m.json:3:3");
}

TEST(JsonPositions, ValuesAreFoundAfterKeysAndInLists) {
  const std::string t = R"({"k" :  [ {"x": [1, "]"]}, -2.5e3 , "s\"", null ]})";
  const size_t list = ValueAfterKey(t, 1);
  EXPECT_EQ(t[list], '[');
  EXPECT_EQ(t.substr(ListElement(t, list, 0), 4), "{\"x\"");
  EXPECT_EQ(t.substr(ListElement(t, list, 1), 6), "-2.5e3");
  EXPECT_EQ(t.substr(ListElement(t, list, 2), 5), "\"s\\\"\"");
  EXPECT_EQ(t.substr(ListElement(t, list, 3), 4), "null");
  EXPECT_EQ(ListElement(t, list, 4), list);  // past the end: the list itself
}

TEST(JsonPositions, FailuresTellTheirPositionsBeforeTheirFrames) {
  const auto s = Source("{\n  \"a\": 1\n}");
  TraceFrame outer("shape A");
  std::vector<std::string> trace;
  {
    TraceAt at(SourcePos{s.get(), 4});
    Failure f("guarded");
    EXPECT_EQ(FormatTrace(f.Trace()), "  at m.json:2:3\n  in shape A\n");
    // A position the raiser gives takes the guard's place; several keep
    // their order.
    f.At(SourcePos{s.get(), 9}).At(SourcePos{s.get(), 0});
    EXPECT_EQ(FormatTrace(f.Trace()), "  at m.json:2:8\n  at m.json:1:1\n  in shape A\n");
    EXPECT_EQ(TraceLocations(f.Trace()), (std::vector<std::string>{"m.json:2:8", "m.json:1:1"}));
    trace = f.Trace();
  }
  Failure plain("no guard");
  EXPECT_EQ(FormatTrace(plain.Trace()), "  in shape A\n");
  Failure handed("handed on", trace);
  EXPECT_EQ(FormatTrace(handed.Trace()), FormatTrace(trace));
  EXPECT_EQ(FormatTrace(Failure("relabelled").AtSameAs(handed).Trace()),
            "  at m.json:2:8\n  at m.json:1:1\n  in shape A\n");
}

}  // namespace
}  // namespace smelter::util
