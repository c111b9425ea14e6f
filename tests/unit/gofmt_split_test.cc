// Formatting in pieces gives the bytes of formatting the whole file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "private/gofmt/split.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"
#include "private/util/parallel.h"

namespace smelter::util {
namespace {

using gofmt::DeclarationCuts;
using gofmt::FormatInPieces;

// The scheduler's workers, with `jobs` pieces at once whatever its job count.
gofmt::Runner Jobs(unsigned jobs) {
  gofmt::Runner r = SchedulerRunner();
  r.jobs = jobs;
  return r;
}

TEST(GofmtSplit, CutsOnlyBetweenTopLevelDeclarationsAfterBlankLines) {
  const std::string src =
      "// THIS FILE IS GENERATED.\n\n// Package p is p.\npackage p\n\nimport \"fmt\"\n\n"
      "var a = `raw\n\nfunc inside() {}`\n\n"
      "func f() {\n\n\tvar x = 1\n\n\t_ = x\n}\n\n"
      "/* block\n\nfunc notACut() {} */\n"
      "func g() { s := \"}\\\"{\"; _ = s }\n"
      "func h() {}\n\n"
      "// doc of T\ntype T struct{}\n";
  std::vector<size_t> cuts = DeclarationCuts(src);
  std::vector<std::string> at;
  for (size_t c : cuts) at.push_back(src.substr(c, src.find('\n', c) - c));
  EXPECT_EQ(at, (std::vector<std::string>{"func f() {", "// doc of T"}));
}

TEST(GofmtSplit, PiecesOfGeneratedLikeCodeMatchTheWhole) {
  std::string src = "package p\n\nimport (\n\"fmt\"\n)\n";
  for (int i = 0; i < 200; ++i) {
    std::string n = std::to_string(i);
    src += "\n\n// F" + n + " does things.\nfunc F" + n + "() {\nfmt.Println( " + n + " )\n}\n";
    src += "\n\ntype T" + n + " struct {\nA int `json:\"a\"`\nLonger string `json:\"longer\"`\n}\n";
    src += "\nconst (\n\t// @enum E\n\tE" + n + "A = \"a\"\n\tE" + n + "Bee = \"b\"\n)\n\n\n";
  }
  gofmt::FormatResult whole = gofmt::Format(src);
  ASSERT_TRUE(whole.ok) << whole.error;
  for (size_t minPiece : {1u, 100u, 5000u}) {
    std::optional<std::string> pieces = FormatInPieces(src, minPiece, Jobs(4));
    ASSERT_TRUE(pieces) << minPiece;
    EXPECT_EQ(*pieces, whole.output) << minPiece;
  }
  // The entry point cuts a file of at least two pieces' size when its runner
  // lends two jobs or more, and formats it whole otherwise; the bytes are the same.
  ASSERT_GT(src.size(), 2 * 5000u);
  EXPECT_FALSE(FormatInPieces(src, 5000, Jobs(1)));
  EXPECT_FALSE(FormatInPieces(src, 5000, gofmt::Runner{}));
  for (const gofmt::Runner& runner : {Jobs(4), Jobs(1), gofmt::Runner{}, gofmt::Runner{.jobs = 3}}) {
    gofmt::FormatResult r = gofmt::Format(src, {.piece_bytes = 5000, .runner = runner});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.output, whole.output) << runner.jobs;
  }
}

TEST(GofmtSplit, APieceThatDoesNotParseFallsBackToTheWholeError) {
  std::string src = "package p\n\nfunc a() {}\n\nfunc b( {}\n\nfunc c() {}\n";
  EXPECT_FALSE(FormatInPieces(src, 1, Jobs(4)));
}

// Every Go file of the toolchain's sources, cut at every possible place.
// Under AddressSanitizer this walk takes most of a minute; the plain build
// covers it.
#if defined(__SANITIZE_ADDRESS__)
#define SMELTER_SPLIT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SMELTER_SPLIT_TEST_ASAN 1
#endif
#endif
TEST(GofmtSplit, StandardLibraryPiecesMatchTheWhole) {
#ifdef SMELTER_SPLIT_TEST_ASAN
  GTEST_SKIP() << "the whole standard library is checked in the plain build";
#endif
  FILE* p = popen("go env GOROOT 2>/dev/null", "r");
  char buf[4096] = {0};
  std::string goroot;
  if (p && fgets(buf, sizeof buf, p)) goroot = buf;
  if (p) pclose(p);
  while (!goroot.empty() && (goroot.back() == '\n' || goroot.back() == '\r')) goroot.pop_back();
  if (goroot.empty()) GTEST_SKIP() << "no go toolchain";

  std::vector<std::string> files;
  std::function<void(const std::string&)> walk = [&](const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == ".." || name == "testdata") continue;
      std::string path = dir + "/" + name;
      struct stat st {};
      if (stat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        walk(path);
      } else if (name.size() > 3 && name.compare(name.size() - 3, 3, ".go") == 0) {
        files.push_back(path);
      }
    }
    closedir(d);
  };
  walk(goroot + "/src");
  ASSERT_GT(files.size(), 1000u);
  enum Outcome : char { kSkipped, kSame, kOther };
  auto compare = [&](size_t i, bool report) {
    std::string src = ReadFile(files[i]);
    gofmt::FormatResult whole = gofmt::Format(src);
    if (!whole.ok) return kSkipped;
    std::optional<std::string> pieces = FormatInPieces(src, 1, Jobs(2));
    if (!pieces) return kSkipped;  // nothing to cut, or a piece alone does not parse
    if (report) {
      EXPECT_EQ(*pieces, whole.output) << files[i];
    }
    return *pieces == whole.output ? kSame : kOther;
  };
  // Files are independent: spread over the scheduler's threads; any file
  // that does not come out the same is done again on this thread, which
  // reports.
  std::vector<Outcome> outcome(files.size(), kOther);
  ParallelFor(files.size(), [&](size_t i) {
    try {
      outcome[i] = compare(i, false);
    } catch (...) {
      outcome[i] = kOther;
    }
  });
  size_t compared = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    if (outcome[i] == kOther) outcome[i] = compare(i, true);
    if (outcome[i] != kSkipped) ++compared;
  }
  EXPECT_GT(compared, files.size() / 2);
}

}  // namespace
}  // namespace smelter::util
