// The listings of api_listing.go, written by smelter's own listing library:
// every directory P of the packages dir is a package ("<import path>/P"), and
// so is every directory inside P that holds Go files; the features of both
// go to <out dir>/P.txt. Files whose names end in _test.go are left out.
// For Go source that the generator does not write, compared with the judge
// by tests/api/listing_judge.sh. With a piece size, every file is listed in
// the pieces of goapi::FilePieces, as smelter lists a large file.
//
//   api_listing_tool <packages dir> <import path of that dir> <out dir> [piece bytes]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "private/goapi/listing.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Sorted(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

size_t pieceBytes = 0;

bool ListDir(const fs::path& dir, const std::string& importPath, std::vector<std::string>& lines) {
  for (const fs::path& p : Sorted(dir)) {
    const std::string name = p.filename().string();
    if (fs::is_directory(p) || !name.ends_with(".go") || name.ends_with("_test.go")) continue;
    std::ifstream in(p, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string src = buf.str();
    const std::vector<std::string_view> pieces = smelter::goapi::FilePieces(src, pieceBytes);
    for (size_t k = 0; k < pieces.size(); ++k) {
      if (auto err = smelter::goapi::AppendPieceFeatures(pieces[k], k == 0, importPath, lines)) {
        std::fprintf(stderr, "api_listing_tool: %s (piece %zu):%s\n", p.c_str(), k, err->c_str());
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: api_listing_tool <packages dir> <import path> <out dir> [piece bytes]\n");
    return 2;
  }
  if (argc == 5) pieceBytes = std::stoul(argv[4]);
  const fs::path root = argv[1];
  const std::string importPath = argv[2];
  const fs::path out = argv[3];
  fs::create_directories(out);
  for (const fs::path& dir : Sorted(root)) {
    if (!fs::is_directory(dir)) continue;
    const std::string name = dir.filename().string();
    std::vector<std::string> lines;
    if (!ListDir(dir, importPath + "/" + name, lines)) return 1;
    for (const fs::path& sub : Sorted(dir)) {
      if (fs::is_directory(sub) && !ListDir(sub, importPath + "/" + name + "/" + sub.filename().string(), lines)) {
        return 1;
      }
    }
    smelter::goapi::SortFeatures(lines);
    std::ofstream(out / (name + ".txt"), std::ios::binary) << smelter::goapi::ListingText(lines);
  }
  return 0;
}
