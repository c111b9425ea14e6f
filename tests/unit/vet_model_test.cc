// The model checks in-process, where the sanitizers watch them: every
// broken fixture and every fixture model of the other tests is vetted twice
// with the same findings, each with a position inside its file.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "private/model/cli/smelter/vet.h"

namespace smelter::cli {
namespace {

namespace fs = std::filesystem;

TEST(VetModel, FixturesGiveTheSameFindingsInsideTheirFiles) {
  const fs::path root(SMELTER_SOURCE_DIR);
  size_t models = 0;
  for (const char* dir : {"tests/fixtures/vet", "tests/fixtures/models", "tests/fixtures/cli/models"}) {
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (e.path().filename() != "api-2.json") continue;
      ++models;
      const RunConfig opts{Options()};
      const auto first = VetModel(e.path().string(), opts);
      EXPECT_EQ(first, VetModel(e.path().string(), opts)) << e.path();
      for (const api::Diagnostic& d : first) {
        if (d.line == 0) continue;
        std::ifstream in(d.file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        size_t line = 1, start = 0;
        const std::string t = text.str();
        // A file with too few lines ends this walk early and leaves line below d.line, so the
        // check after the loop fails.
        for (size_t i = 0; i < t.size() && line < d.line; ++i) {
          if (t[i] == '\n') {
            ++line;
            start = i + 1;
          }
        }
        EXPECT_EQ(line, d.line) << d.file << ": " << d.message;
        // Columns count bytes from 1: start 10 and column 3 give offset 12. An offset equal to the
        // text's size still passes, which allows a finding at the end of input.
        EXPECT_LT(start + d.column - 1, t.size() + 1) << d.file << ": " << d.message;
      }
    }
  }
  // Keeps the test from passing when the walk finds few or no fixtures to vet.
  EXPECT_GT(models, 30u);
}

TEST(VetModel, FormatsEscapeWhatTheirReadersWouldTakeApart) {
  // The message holds a newline, a percent sign, a quote, a backslash and a byte that is not valid
  // UTF-8, which the three formats treat differently.
  api::Diagnostic d{"a,b:c.json", 3, 4, api::Severity::kNote, "r", "x\n%\"\\\xff"};
  EXPECT_EQ(FormatDiagnostic(d, "text"), "a,b:c.json:3:4: note: x\\n%\"\\\xff [r]\n");
  EXPECT_EQ(FormatDiagnostic(d, "json"),
            "{\"file\":\"a,b:c.json\",\"line\":3,\"column\":4,\"severity\":\"note\",\"rule\":\"r\","
            "\"message\":\"x\\n%\\\"\\\\\\ufffd\"}\n");
  // Commas and colons delimit the properties of a workflow command, so the file name carries them
  // as %2C and %3A. In the message only the newline and the percent sign are encoded.
  EXPECT_EQ(FormatDiagnostic(d, "github"), "::notice file=a%2Cb%3Ac.json,line=3,col=4,title=r::x%0A%25\"\\\xff\n");
  d.line = 0;
  EXPECT_EQ(FormatDiagnostic(d, "github"), "::notice file=a%2Cb%3Ac.json,title=r::x%0A%25\"\\\xff\n");
}

}  // namespace
}  // namespace smelter::cli
