#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "private/util/failure.h"
#include "private/util/fileutil.h"

namespace smelter::util {
namespace {

TEST(Paths, CleanJoinAndDir) {
  struct Case {
    const char* in;
    const char* clean;
  } cases[] = {
      {"", "."},          {"out/", "out"},        {"out//x/./y", "out/x/y"}, {"a/b/../c", "a/c"},
      {"../a", "../a"},   {"/../a", "/a"},        {"/", "/"},                {"a/..", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.clean) << c.in;
  EXPECT_EQ(JoinPath("out/", "widgets"), "out/widgets");
  EXPECT_EQ(JoinPath("service", "widgets/widgetsiface"), "service/widgets/widgetsiface");
  EXPECT_EQ(DirName("models/apis/w/1/api-2.json"), "models/apis/w/1");
  EXPECT_EQ(DirName("api-2.json"), ".");
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/smelter-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
  }
  std::string dir_;
};

TEST_F(FilesTest, WriteReplacesWholeFileWithModeAndLeavesNothingElse) {
  std::string path = dir_ + "/api.go";
  ASSERT_FALSE(WriteFileAtomic(path, "old content that is longer\n"));
  ASSERT_FALSE(WriteFileAtomic(path, "new\n"));
  EXPECT_EQ(ReadFile(path), "new\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0664u & ~mask);
  EXPECT_EQ(Entries(), std::vector<std::string>{"api.go"});
}

TEST_F(FilesTest, WriteIntoMissingDirectoryNamesThePath) {
  std::string path = dir_ + "/missing/api.go";
  auto err = WriteFileAtomic(path, "x");
  ASSERT_TRUE(err);
  EXPECT_EQ(*err, "open " + path + ": no such file or directory");
}

TEST_F(FilesTest, ReadAndStatErrorsNameThePath) {
  std::string path = dir_ + "/nope.json";
  try {
    ReadFile(path);
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(std::string(f.what()), "open " + path + ": no such file or directory");
  }
  bool notExist = false;
  auto err = StatFile(path, &notExist);
  ASSERT_TRUE(err);
  EXPECT_TRUE(notExist);
  EXPECT_EQ(*err, "stat " + path + ": no such file or directory");
  EXPECT_FALSE(StatFile(dir_, nullptr));
}

TEST_F(FilesTest, MakeDirsCreatesParentsAndFailsBelowAFile) {
  EXPECT_TRUE(MakeDirs(dir_ + "/a/b/c"));
  EXPECT_TRUE(MakeDirs(dir_ + "/a/b/c"));
  ASSERT_FALSE(WriteFileAtomic(dir_ + "/f", "x"));
  EXPECT_FALSE(MakeDirs(dir_ + "/f/sub"));
}

}  // namespace
}  // namespace smelter::util
