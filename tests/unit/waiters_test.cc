// The waiter file: reading, linking to operations, and waiters.go.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/model/gen/generators.h"
#include "tests/unit/json_values.h"
#include "tests/unit/render_fixture.h"
#include "tests/unit/scratch_dir.h"

namespace smelter::api {
namespace {

using testing::FailureText;
using testing::GoDecls;

// Each test gets its own directory and its own API with two operations, one with an input shape
// and one without. Setup() is not run here, so tests that render code call it themselves after
// attaching waiters.
class WaitersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_.Path();
    Write("api-2.json", R"({
      "metadata": {"serviceFullName": "Fleet", "protocol": "json"},
      "operations": {
        "DescribeInstances": {"name": "DescribeInstances", "input": {"shape": "DescribeInstancesRequest"}},
        "GetStatus": {"name": "GetStatus"}
      },
      "shapes": {"DescribeInstancesRequest": {"type": "structure", "members": {}}}})");
    api_.Attach((dir_ / "api-2.json").string());
  }

  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is handed to a reader.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  // Writes to the same file name on each call, so a test may attach several times and the later
  // text overwrites the earlier one.
  void AttachWaiters(const std::string& json) { api_.AttachWaiters(Write("waiters-2.json", json)); }

  ScratchDir scratch_;
  std::filesystem::path dir_;
  API api_;
};

// The order comes from the keys as written, not from the exported names: 'I' (0x49) and 'S' (0x53)
// sort before 'i' (0x69), so instanceRunning comes last although its Name is InstanceRunning. The
// field name OPERATION is matched without regard to case, and a "name" inside the entry does not
// override the key.
TEST_F(WaitersTest, SortedByKeyBytesAndLinked) {
  AttachWaiters(R"({"version": 2, "waiters": {
    "instanceRunning": {"operation": "describeInstances", "delay": 15, "maxAttempts": 40, "acceptors": []},
    "InstanceStopped": {"OPERATION": "DescribeInstances", "name": "Ignored"},
    "StatusOk": {"operation": "GetStatus"}}})");
  ASSERT_EQ(api_.Waiters.size(), 3u);
  EXPECT_EQ(api_.Waiters[0].Name, "InstanceStopped");
  EXPECT_EQ(api_.Waiters[1].Name, "StatusOk");
  EXPECT_EQ(api_.Waiters[2].Name, "InstanceRunning");
  // A lower-case operation name finds the operation through its exportable form.
  EXPECT_EQ(api_.Waiters[2].OperationName, "DescribeInstances");
  // The link is the very object that the API's operation map owns, not an equal copy.
  EXPECT_EQ(api_.Waiters[2].Operation, api_.Operations.at("DescribeInstances").get());
  EXPECT_EQ(api_.Waiters[2].Delay, 15);
  // A delay missing from the file reads as 0.
  EXPECT_EQ(api_.Waiters[0].Delay, 0);
}

TEST_F(WaitersTest, EmptyOrNullWaitersReplaceEarlierOnes) {
  AttachWaiters(R"({"waiters": {"StatusOk": {"operation": "GetStatus"}}})");
  ASSERT_EQ(api_.Waiters.size(), 1u);
  AttachWaiters(R"({"waiters": null})");
  EXPECT_TRUE(api_.Waiters.empty());
}

TEST_F(WaitersTest, Failures) {
  // The first case lists b before a, yet the failure names A, because linking follows key order.
  // Syntax errors carry line and column: the text {"waiters": [ is 13 bytes long, so its
  // unexpected end is reported at 1:14.
  struct Case {
    const char* json;
    const char* failure;  // prefix
  } cases[] = {
      {R"({"waiters": {"b": {"operation": "Nope"}, "a": {"operation": "alsoNope"}}})",
       ": unknown operation AlsoNope for waiter A"},
      {R"({"waiters": {"Ok": {"operation": "GetStatus", "delay": 2.5}}})",
       ": entry Ok: json: cannot unmarshal number 2.5 into field Waiter.Delay of type int64"},
      {R"({"waiters": {"Ok": {"operation": 3}}})",
       ": entry Ok: json: cannot unmarshal number 3 into field Waiter.operation"},
      {R"({"waiters": {"Ok": {"operation": "GetStatus", "acceptors": {"state": "x"}}}})",
       ": entry Ok: json: cannot unmarshal"},
      {R"({"waiters": {"Ok": "GetStatus"}})", ": entry Ok: json: cannot unmarshal string"},
      {R"({"waiters": [)", ":1:14: json: unexpected end of JSON input"},
      {"{\"waiters\":\n\n  {,}}", ":3:4: json: invalid character ',' looking for beginning of object key string"},
  };
  for (const Case& c : cases) {
    std::string text = FailureText([&] { AttachWaiters(c.json); });
    const std::string path = (dir_ / "waiters-2.json").string();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(text.rfind(path + c.failure, 0), 0u) << c.json << " gave " << text;
  }
}

// StatusOk is rendered first because its key sorts before instanceReady. It also shows the
// defaults: missing numbers become 0 and a missing acceptor list stays empty. The expected values
// keep their JSON kind, so the string is quoted and escaped while 404 is a bare number.
TEST_F(WaitersTest, RendersConfigurationAndMethod) {
  AttachWaiters(R"({"waiters": {"instanceReady": {"operation": "DescribeInstances", "delay": 5, "maxAttempts": 20,
    "acceptors": [{"state": "success", "matcher": "pathAll", "argument": "Instances[].State", "expected": "ru\"n"},
                  {"state": "retry", "matcher": "status", "expected": 404}]},
    "StatusOk": {"operation": "GetStatus"}}})");
  api_.Setup();
  EXPECT_EQ(GoDecls(gen::WaitersGoCode(api_)), GoDecls(R"go(import (
	"qor.example/sdk/private/waiter"
)

func (c *Fleet) WaitUntilStatusOk(input *GetStatusInput) error {
	w := waiter.Waiter{
		Client: c,
		Input:  input,
		Config: &waiter.Config{
			Operation:   "GetStatus",
			Delay:       0,
			MaxAttempts: 0,
			Acceptors: []waiter.WaitAcceptor{
			},
		},
	}
	return w.Wait()
}


func (c *Fleet) WaitUntilInstanceReady(input *DescribeInstancesInput) error {
	w := waiter.Waiter{
		Client: c,
		Input:  input,
		Config: &waiter.Config{
			Operation:   "DescribeInstances",
			Delay:       5,
			MaxAttempts: 20,
			Acceptors: []waiter.WaitAcceptor{
				waiter.WaitAcceptor{
					State:    "success",
					Matcher:  "pathAll",
					Argument: "Instances[].State",
					Expected: "ru\"n",
				},
				waiter.WaitAcceptor{
					State:    "retry",
					Matcher:  "status",
					Argument: "",
					Expected: 404,
				},
			},
		},
	}
	return w.Wait()
}
)go"));
}

// An input type that another package declares (a stream service's types
// declared by its table service) is imported by the waiter file too.
TEST_F(WaitersTest, ImportsThePackageOfAnInputTypeDeclaredElsewhere) {
  AttachWaiters(
      R"({"waiters": {"Ready": {"operation": "DescribeInstances"}, "StatusOk": {"operation": "GetStatus"}}})");
  api_.Setup();
  // Set after Setup(), directly on the input shape, to stand for a type owned by another package.
  api_.Operations.at("DescribeInstances")->InputRef.Shape->resolvePkg = "qor.example/sdk/service/tabulon";
  const std::string code = gen::WaitersGoCode(api_);
  // Ready sorts before StatusOk, so the prefix covers the whole import block and the first
  // method's signature.
  EXPECT_EQ(code.rfind(R"go(import (
	"qor.example/sdk/private/waiter"
	"qor.example/sdk/service/tabulon"
)

func (c *Fleet) WaitUntilReady(input *tabulon.DescribeInstancesInput) error {)go",
                       0),
            0u)
      << code;
  // The other input type has no foreign package and must stay unqualified in the same file.
  EXPECT_NE(code.find("WaitUntilStatusOk(input *GetStatusInput) error {"), std::string::npos) << code;
}

TEST_F(WaitersTest, UnwritableWaitersFailRendering) {
  // These waiters attach without failure and are refused only when the code is written. Distinct
  // keys can still collide: statusOk and StatusOk both become StatusOk. Acceptors are counted from
  // 1, and a missing expected value is reported like null.
  struct Case {
    const char* waiters;
    const char* failure;
  } cases[] = {
      {R"({"Status-Ok": {"operation": "GetStatus"}})", "waiter name \"Status-Ok\" does not make a Go identifier"},
      // "var waiter" would hide the waiter package.
      {R"({"": {"operation": "GetStatus"}})", "waiter name \"\" does not make a Go identifier"},
      {R"({"statusOk": {"operation": "GetStatus"}, "StatusOk": {"operation": "GetStatus"}})",
       "waiter name \"StatusOk\" is used twice"},
      // An expected value that Go code cannot hold names the waiter and the acceptor.
      {R"({"Ok": {"operation": "GetStatus", "acceptors": [{"expected": "up"}, {"expected": null}]}})",
       "waiters-2.json: waiter Ok, acceptor 2: the expected value is null, which cannot be written as Go code"},
      {R"({"Ok": {"operation": "GetStatus", "acceptors": [{"expected": ["a"]}]}})",
       "waiters-2.json: waiter Ok, acceptor 1: the expected value is a list, which cannot be written as Go code"},
      {R"({"Ok": {"operation": "GetStatus", "acceptors": [{"expected": 1}, {"expected": true}, {"expected": {}}]}})",
       "waiters-2.json: waiter Ok, acceptor 3: the expected value is an object, which cannot be written as Go code"},
      {R"({"Ok": {"operation": "GetStatus", "acceptors": [{"matcher": "status"}]}})",
       "waiters-2.json: waiter Ok, acceptor 1: the expected value is null, which cannot be written as Go code"},
  };
  for (const Case& c : cases) {
    AttachWaiters(std::string(R"({"waiters": )") + c.waiters + "}");
    // All cases share one API, so Setup() runs only for the first; later cases just replace the
    // waiters on the API already set up.
    if (!api_.initialized) api_.Setup();
    // Compares the whole message, unlike the prefix check in Failures.
    EXPECT_EQ(FailureText([&] { gen::WaitersGoCode(api_); }), c.failure) << c.waiters;
  }
}

TEST(WaitAcceptor, ExpectedString) {
  using jv::Num, jv::Str;
  // Strings inside a list or an object are printed bare, whereas a string on its own is quoted and
  // escaped. The object is built with b before a to show that its keys come out sorted, as map[a:x
  // b:2].
  const util::JsonValue list = jv::List({Str("a b"), Num(1), jv::Null()});
  const util::JsonValue object = jv::Object({{"b", Num(2)}, {"a", Str("x")}});

  // The numbers sit on both sides of the switch to exponent form: 0.0001 stays plain but 1e-5
  // gives 1e-05, and 123456 stays plain but 1e6 gives 1e+06. Null, lists and objects have a text
  // here even though rendering waiters refuses them.
  struct Case {
    util::JsonValue expected;
    std::string text;
  } cases[] = {
      {Num(0), "0"},
      {Num(0.5), "0.5"},
      {Num(200), "200"},
      {Num(1e6), "1e+06"},
      {Num(123456), "123456"},
      {Num(1e-5), "1e-05"},
      {Num(0.0001), "0.0001"},
      {Num(-2.25), "-2.25"},
      {jv::Bool(true), "true"},
      {jv::Null(), "<nil>"},
      {Str("running"), "\"running\""},
      {Str("say \"hi\"\n"), "\"say \\\"hi\\\"\\n\""},
      {list, "[a b 1 <nil>]"},
      {object, "map[a:x b:2]"},
  };
  for (const Case& c : cases) {
    WaitAcceptor a;
    a.Expected = c.expected;
    EXPECT_EQ(a.ExpectedString(), c.text);
  }
}

}  // namespace
}  // namespace smelter::api
