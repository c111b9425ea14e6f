// The listings of api_listing.go, written by smelter's own listing library:
// every directory P of the packages dir is a package ("<import path>/P"), and
// so is every directory inside P that holds Go files; the features of both
// go to <out dir>/P.txt. Files whose names end in _test.go are left out.
// For Go source that the generator does not write, compared with the judge
// by tests/api/listing_judge.sh. With a piece size, every file is listed in
// the pieces of goapi::FilePieces, as smelter lists a large file.
//
// With -trees, every file is formatted instead (in pieces of the piece size,
// when one is given) into the same place under <formatted dir>, and listed
// as smelter lists a file it generates: from the trees the formatter lays
// out, or from the formatted text where those give nothing (each such file
// named on standard output).
//
//   api_listing_tool <packages dir> <import path of that dir> <out dir> [piece bytes]
//   api_listing_tool -trees <packages dir> <import path> <out dir> <formatted dir> [piece bytes]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "private/goapi/listing.h"
#include "private/gofmt/gofmt.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Sorted(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

size_t pieceBytes = 0;
fs::path root, formattedRoot;  // formattedRoot: with -trees

// The file formatted as smelter formats a file it generates, written under
// formattedRoot, and its features from the trees laid out (none when they
// give nothing); false when it does not format.
bool FormatAndList(const fs::path& p, const std::string& src, const std::string& importPath, std::string* formatted,
                   std::optional<std::string>* listing) {
  smelter::goapi::TreeFeatures trees(importPath);
  smelter::gofmt::FormatOptions options;
  options.tree_observer = trees.Observer();
  options.piece_bytes = pieceBytes;
  options.runner.jobs = 2;  // the pieces one after another on this thread
  smelter::gofmt::FormatResult r = smelter::gofmt::Format(src, options);
  if (!r.ok) {
    std::fprintf(stderr, "api_listing_tool: %s:%s\n", p.c_str(), r.error.c_str());
    return false;
  }
  const fs::path out = formattedRoot / fs::relative(p, root);
  fs::create_directories(out.parent_path());
  std::ofstream(out, std::ios::binary) << r.output;
  *formatted = std::move(r.output);
  *listing = trees.Take();
  return true;
}

bool ListDir(const fs::path& dir, const std::string& importPath, std::vector<std::string>& lines) {
  for (const fs::path& p : Sorted(dir)) {
    const std::string name = p.filename().string();
    if (fs::is_directory(p) || !name.ends_with(".go") || name.ends_with("_test.go")) continue;
    std::ifstream in(p, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string src = buf.str();
    if (!formattedRoot.empty()) {
      std::string formatted;
      std::optional<std::string> listing;
      if (!FormatAndList(p, src, importPath, &formatted, &listing)) return false;
      if (listing) {
        for (std::string& line : smelter::goapi::ListingLines(*listing)) lines.push_back(std::move(line));
        continue;
      }
      std::printf("listed from its formatted text: %s\n", fs::relative(p, root).c_str());
      src = std::move(formatted);  // listed whole
    }
    const std::vector<std::string_view> pieces =
        smelter::goapi::FilePieces(src, formattedRoot.empty() ? pieceBytes : 0);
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
  const bool trees = argc > 1 && std::string_view(argv[1]) == "-trees";
  if (trees) {
    --argc;
    ++argv;
  }
  const int needed = trees ? 5 : 4;
  if (argc != needed && argc != needed + 1) {
    std::fprintf(
        stderr,
        "usage: api_listing_tool <packages dir> <import path> <out dir> [piece bytes]\n"
        "       api_listing_tool -trees <packages dir> <import path> <out dir> <formatted dir> [piece bytes]\n");
    return 2;
  }
  if (argc == needed + 1) pieceBytes = std::stoul(argv[needed]);
  if (trees) formattedRoot = argv[4];
  root = argv[1];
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
