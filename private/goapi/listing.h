// The exported API of a Go package as text: one feature a line, read from the
// package's source alone (no type checking), in the form of the Go project's
// own API files. For the package p of qor.example/sdk/service/p:
//
//   pkg qor.example/sdk/service/p, const ServiceName = "p"
//   pkg qor.example/sdk/service/p, func New(client.ConfigProvider, ...*qor.Config) *P
//   pkg qor.example/sdk/service/p, method (*P) GetThing(*GetThingInput) (*GetThingOutput, error)
//   pkg qor.example/sdk/service/p, type Thing struct
//   pkg qor.example/sdk/service/p, type Thing struct, Size *int64
//   pkg qor.example/sdk/service/p/piface, type PAPI interface, GetThing(*p.GetThingInput) error
//
// Types are spelled as the source spells them, with the parameter names of
// function types dropped; values (of constants, and of variables declared
// without a type) as the source writes them, without comments, every run of
// white space that holds a line break or stood around a comment made one
// space. Unexported names, and the methods of unexported types, are left out.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smelter::gofmt {
struct File;
}

namespace smelter::goapi {

// Appends the features of one Go source file of the package with this
// import path, each line "pkg <importPath>, <feature>", in source order.
// Returns the parser's "line:column: message" when the source is not Go.
std::optional<std::string> AppendFileFeatures(std::string_view source, std::string_view importPath,
                                              std::vector<std::string>& lines);

// The pieces a file may be listed in, side by side: a file of at least
// twice minPiece bytes is cut at the blank lines between its top-level
// declarations where the formatter cuts it (gofmt::DeclarationCuts), into
// pieces of at least minPiece bytes (the last of at least half that); a
// smaller file, or one without such cuts, is one piece. The features of the
// pieces (AppendPieceFeatures), sorted and merged, are those of the file.
std::vector<std::string_view> FilePieces(std::string_view source, size_t minPiece);

// Appends the features of a piece of FilePieces: the first as a file, any
// other as the declarations of a file without its package clause. Errors
// name the piece's own lines; list the whole file for the file's.
std::optional<std::string> AppendPieceFeatures(std::string_view piece, bool first, std::string_view importPath,
                                               std::vector<std::string>& lines);

// Appends the features of a file's tree as the formatter is about to lay it
// out (FormatOptions::tree_observer; the tree views `source`): the lines
// AppendFileFeatures gives for the formatted file, or for the piece of it
// the tree is, without parsing that again. Returns false and appends
// nothing where the printer may spell a feature otherwise than the source
// does (a value or an array length other than a name or a string or rune
// literal, a parenthesized type): the formatted text is then to be listed.
bool AppendTreeFeatures(const gofmt::File& tree, std::string_view source, std::string_view importPath,
                        std::vector<std::string>& lines);

// The features of one formatting's trees, gathered from the workers that lay
// them out: set Observer() as the formatting's tree_observer, then Take().
class TreeFeatures {
 public:
  explicit TreeFeatures(std::string importPath);

  // Lists each tree shown; valid while this lives.
  std::function<void(const gofmt::File&, std::string_view)> Observer();

  // The listing text (ListingText) of the features of the trees shown,
  // sorted and without duplicates (a tree shown twice, as a file formatted
  // whole after its pieces, counts once); none when no tree was shown or one
  // could not be listed sure.
  std::optional<std::string> Take();

 private:
  const std::string importPath_;
  std::mutex mu_;
  bool unsure_ = false;
  std::vector<std::string> texts_;  // one for each tree
};

// The lines sorted by byte value, without duplicates.
void SortFeatures(std::vector<std::string>& lines);

// A listing's text: every line followed by a line break (empty for no line).
std::string ListingText(const std::vector<std::string>& lines);

// The texts of sorted listings (ListingText of SortFeatures) joined into
// the text of one, sorted and without duplicates.
std::string MergeListingTexts(std::vector<std::string> texts);

// The lines of a listing's text: every line that is not empty, a carriage
// return before its line break dropped, in the order of the text.
std::vector<std::string> ListingLines(std::string_view text);
// The same lines as views of the text.
std::vector<std::string_view> ListingViews(std::string_view text);

// Views of lines sorted by byte value, without duplicates.
void SortFeatures(std::vector<std::string_view>& lines);

}  // namespace smelter::goapi
