// The pagination file: attaching entries to operations, and the token lists
// as Go literals.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::api {
namespace {

using testing::FailureText;

// Reads pagination entries from real files and checks which operations receive a paginator, how
// the tokens become Go literals and which errors are reported. For each test the fixture writes a
// two-operation service into a scratch directory and attaches it; Attach then writes a pagination
// file and applies it to that same API object. Paginators therefore accumulate in api_ within a
// test, and Of shows the current state of one operation.
class RenderPagination : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path();
    Write("api-2.json", R"({"metadata": {"serviceFullName": "Widgets", "protocol": "json"},
      "operations": {"ListA": {"name": "ListA"}, "ListB": {"name": "ListB"}}})");
    api_.Attach((dir_ / "api-2.json").string());
  }

  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // path is returned and read. Writing the same name again replaces the earlier content.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  // The file name is fixed, which lets the failure tests predict the path at the start of each
  // message.
  void Attach(const std::string& text) { api_.AttachPaginators(Write("paginators-1.json", text)); }
  // Hands out a reference to the operation's own optional, so it is empty when nothing was
  // attached. An unknown operation name makes at() throw.
  const std::optional<Paginator>& Of(const std::string& op) { return api_.Operations.at(op)->Paginator; }

  ScratchDir scratch_;
  std::filesystem::path dir_;
  API api_;
};

// A single string counts as a list of one, and the upper-case INPUT_TOKEN shows that keys match
// regardless of case.
TEST_F(RenderPagination, TokenForms) {
  Attach(R"({"pagination": {
    "ListA": {"input_token": "Marker", "output_token": ["NextMarker"], "limit_key": "MaxItems", "result_key": "Items"},
    "ListB": {"INPUT_TOKEN": ["A", "B\"q"], "output_token": []}}})");
  // Stops the test if either entry is absent, since the lines below dereference both optionals.
  ASSERT_TRUE(Of("ListA") && Of("ListB"));
  EXPECT_EQ(Of("ListA")->InputTokensString(), R"([]string{"Marker"})");
  EXPECT_EQ(Of("ListA")->OutputTokensString(), R"([]string{"NextMarker"})");
  EXPECT_EQ(Of("ListA")->LimitKey, "MaxItems");
  EXPECT_EQ(Of("ListA")->MoreResults, "");
  EXPECT_EQ(Of("ListB")->InputTokensString(), R"([]string{"A", "B\"q"})");
  // An empty list still counts as a given token: ListB gets its paginator and renders an empty
  // slice.
  EXPECT_EQ(Of("ListB")->OutputTokensString(), "[]string{}");
  // Setup has to run before the operation is rendered here, because the fixture only attaches the
  // files. The paging method then appears for ListA.
  api_.Setup();
  EXPECT_NE(gen::OperationGoCode(*api_.Operations.at("ListA")).find("func (c *Widgets) ListAPages("),
            std::string::npos);
}

// Nowhere is not an operation, yet it raises nothing because its output token is null and the
// entry is passed over. ListB, with both tokens, is still attached from the same file.
TEST_F(RenderPagination, EntriesWithoutBothTokensAttachNothing) {
  Attach(R"({"pagination": {"ListA": {"input_token": "Marker"}, "Nowhere": {"input_token": "M", "output_token": null},
    "ListB": {"input_token": "M", "output_token": "N"}}})");
  EXPECT_FALSE(Of("ListA"));
  EXPECT_TRUE(Of("ListB"));
  // A null or absent pagination object is accepted as having no entries; a failure raised here
  // would end the test.
  Attach(R"({"pagination": null})");
  Attach(R"({})");
}

TEST_F(RenderPagination, Failures) {
  // With both tokens present the name does have to exist, unlike the incomplete Nowhere entry
  // above.
  EXPECT_EQ(FailureText([&] { Attach(R"({"pagination": {"Gone": {"input_token": "M", "output_token": "N"}}})"); }),
            (dir_ / "paginators-1.json").string() + ": unknown operation for paginator Gone");
  EXPECT_EQ(
      FailureText([&] { Attach(R"({"pagination": {"ListA": {"input_token": ["M", 3], "output_token": "N"}}})"); }),
      (dir_ / "paginators-1.json").string() +
          ": type mismatch: input_token of paginator ListA holds number 3, not a string");
  // The limit key is checked for its type even though ListA has neither token and would attach
  // nothing.
  EXPECT_EQ(FailureText([&] { Attach(R"({"pagination": {"ListA": {"limit_key": 5}, "ListB": {}}})"); }),
            (dir_ / "paginators-1.json").string() +
                ": entry ListA: json: cannot unmarshal number 5 into field Paginator.limit_key of type string");
  EXPECT_EQ(
      FailureText([&] { Attach("{\n\t\"pagination\": {\"ListA\": nul}}"); }),
      (dir_ / "paginators-1.json").string() + ":2:29: json: invalid character '}' in literal null (expecting 'l')");
  EXPECT_NE(FailureText([&] { Attach(R"({"pagination": {"ListA": {"limit_key": 5}}})"); }), "");
  EXPECT_NE(FailureText([&] { Attach("{"); }), "");
  EXPECT_NE(FailureText([&] { api_.AttachPaginators((dir_ / "missing.json").string()); }).find("open "),
            std::string::npos);

  // A token of another kind loads, and its operation fails to render.
  Attach(R"({"pagination": {"ListA": {"input_token": 7, "output_token": {"a": 1}}}})");
  // The message names only the token, not the file, since this failure arises when the list is
  // asked for rather than while the file is read.
  EXPECT_EQ(FailureText([&] { Of("ListA")->InputTokensString(); }),
            "type mismatch: input_token holds number 7, not a list of strings");
  EXPECT_EQ(FailureText([&] { Of("ListA")->OutputTokensString(); }),
            "type mismatch: output_token holds object, not a list of strings");
}

}  // namespace
}  // namespace smelter::api
