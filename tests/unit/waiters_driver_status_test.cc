// A companion file that cannot be attached stops the run with status 2 and
// its failure text, before any file of that service is written.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "private/model/cli/smelter/driver.h"
#include "tests/unit/scratch_dir.h"

namespace smelter {
namespace {

namespace fs = std::filesystem;

// Runs the command in process on a scratch model tree with one broken companion file, then checks
// the exit status, the error output and the output directory. Each parameter names a file, its
// contents and the text expected on stderr. The API file and the first docs file are well formed,
// so the parameter's file is the only cause of failure.
struct CompanionCase {
  const char* name;
  const char* file;
  const char* json;
  const char* failure;
};

class CompanionFailure : public ::testing::TestWithParam<CompanionCase> {};

TEST_P(CompanionFailure, EndsTheRunWithStatus2) {
  const CompanionCase& c = GetParam();
  ScratchDir scratch;
  const fs::path root = scratch.Path();
  fs::path dir = root / "models" / "fleet" / "2016-04-01";
  fs::create_directories(dir);
  std::ofstream(dir / "api-2.json") << R"({"metadata": {"serviceFullName": "Fleet", "protocol": "json"},
    "operations": {"GetStatus": {"name": "GetStatus"}}, "shapes": {}})";
  std::ofstream(dir / "docs-2.json") << R"({"service": "Fleet."})";
  // In the docs cases this reopens docs-2.json and truncates it, so the broken text replaces the
  // good one; in the waiter cases it adds a file. The temporary stream closes at the end of the
  // statement, so the text is on disk before the run.
  std::ofstream(dir / c.file) << c.json;

  std::vector<std::string> args = {"smelter", "-path", (root / "out").string(), (dir / "api-2.json").string()};
  // These pointers refer to the strings in args, which must not grow or change until the run
  // returns. The closing null is not part of the count passed.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = cli::Run(static_cast<int>(args.size()), argv.data());
  std::string err = ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 2);
  // A substring match, so a bare "json: " accepts any decoding error.
  EXPECT_NE(err.find(c.failure), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(root / "out" / "fleet" / "api.go"));
}

INSTANTIATE_TEST_SUITE_P(
    Companions, CompanionFailure,
    ::testing::Values(CompanionCase{"WaiterBadJson", "waiters-2.json", R"({"waiters": {)", "json: "},
                      CompanionCase{"WaiterUnknownOperation", "waiters-2.json",
                                    R"({"waiters": {"ready": {"operation": "describeThings"}}})",
                                    "unknown operation DescribeThings for waiter Ready"},
                      CompanionCase{"WaiterWrongKind", "waiters-2.json",
                                    R"({"waiters": {"Ready": {"operation": "GetStatus", "maxAttempts": "10"}}})",
                                    "json: cannot unmarshal string into field Waiter.MaxAttempts of type int64"},
                      CompanionCase{"DocsBadJson", "docs-2.json", R"({"service": )", "json: "},
                      CompanionCase{
                          "DocsWrongKind", "docs-2.json", R"({"operations": {"GetStatus": ["text"]}})",
                          "json: cannot unmarshal array into field apiDocumentation.operations of type string"}),
    [](const ::testing::TestParamInfo<CompanionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace smelter
