// A file listed in pieces, cut where the formatter cuts it, gives the
// listing of the whole file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "private/goapi/listing.h"

namespace smelter::goapi {
namespace {

// Checks that a Go file listed piece by piece gives the same features as the file listed at once.
// Whole parses the source in one go, while InPieces cuts it, lists and sorts each piece, and
// merges the texts into one listing. The two must agree for every source and piece size tried
// here.
std::vector<std::string> Whole(std::string_view source) {
  std::vector<std::string> lines;
  EXPECT_EQ(AppendFileFeatures(source, "x/p", lines), std::nullopt);
  SortFeatures(lines);
  return lines;
}

// Each piece gets its own list of lines, sorted before the texts are merged. The number of pieces
// goes out through count, so a caller can tell that the source was really cut.
std::vector<std::string> InPieces(std::string_view source, size_t minPiece, size_t* count) {
  const std::vector<std::string_view> pieces = FilePieces(source, minPiece);
  *count = pieces.size();
  std::vector<std::string> texts(pieces.size());
  for (size_t k = 0; k < pieces.size(); ++k) {
    std::vector<std::string> lines;
    // Only the first piece begins with the package clause, so the flag says whether to expect one.
    EXPECT_EQ(AppendPieceFeatures(pieces[k], k == 0, "x/p", lines), std::nullopt) << pieces[k];
    SortFeatures(lines);
    texts[k] = ListingText(lines);
  }
  return ListingLines(MergeListingTexts(std::move(texts)));
}

TEST(GoapiPieces, ListingOfThePiecesIsThatOfTheFile) {
  struct Case {
    const char* name;
    const char* source;
    size_t minPieces;  // pieces at the smallest piece size
  };
  // The sources put blank lines where a careless cut would do harm. In the first, KindB takes its
  // type and iota value from the line above the blank one, so a cut there would lose both.
  const Case cases[] = {
      {"a constant group with a blank line continues its type and value across it",
       "package p\n\nimport \"io\"\n\ntype Kind int\n\nconst (\n\tKindA Kind = iota\n\n\tKindB\n\n\tkindC\n)\n\n"
       "const Last = KindB\n\nvar R io.Reader\n",
       4},
      {"a raw string and a general comment hold what looks like declarations",
       "package p\n\nvar Doc = `text\n\nfunc Hidden() {}\n\ntype Ghost int\n`\n\n/* a comment\n\nfunc Gone() {}\n*/\n\n"
       "func Shown() {}\n\nconst Tick = 'x'\n",
       3},
      {"methods whose receiver types are declared in other pieces",
       "package p\n\n// Widget is a thing.\ntype Widget struct {\n\tSize *int64\n\n\tcolor string\n\tio.Reader\n}\n\n"
       "type hidden struct{}\n\n// Open opens.\nfunc (h *hidden) Open() error { return nil }\n\n"
       "func (w *Widget) Resize(a, b int, rest ...string) (n int, err error) {\n\tx := `\n\nfunc Inner() {}\n`\n"
       "\t_ = x\n\n\treturn 0, nil\n}\n\n// API is the interface.\ntype API interface {\n\tResize(int, int, ...string) "
       "(int, error)\n\n"
       "\tio.Closer\n}\n\nfunc (Widget) Value() Widget { return Widget{} }\n",
       5},
      {"unexported and body-less declarations, duplicates across pieces",
       "package p\n\nfunc helper() {}\n\nfunc Asm(x int) int\n\nvar (\n\tA, B = 1, 2\n\n\tc = 3\n)\n\n"
       "func Asm(x int) int\n\ntype (\n\tT1 = map[string]*T2\n\n\tT2 func(*T1, bool) bool\n)\n",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> whole = Whole(c.source);
    // Two empty listings would agree as well, so the comparison needs something to compare.
    EXPECT_FALSE(whole.empty());
    size_t count = 0;
    EXPECT_EQ(InPieces(c.source, 1, &count), whole);
    EXPECT_GE(count, c.minPieces);
    EXPECT_EQ(InPieces(c.source, 40, &count), whole);
    // A minimum of 0 turns cutting off, and the count below confirms the single piece.
    EXPECT_EQ(InPieces(c.source, 0, &count), whole);
    EXPECT_EQ(count, 1u);
  }
}

TEST(GoapiPieces, SmallFileIsOnePiece) {
  const std::string source = "package p\n\nfunc A() {}\n\nfunc B() {}\n";
  // The source has 36 bytes, so the minimum is 19. Two pieces of that size would need 38, so the
  // file stays whole.
  EXPECT_EQ(FilePieces(source, source.size() / 2 + 1), std::vector<std::string_view>{source});
  EXPECT_EQ(FilePieces(source, 1).size(), 2u);  // no cut before the first declaration
}

TEST(GoapiPieces, ErrorOfAPieceNamesItsOwnLines) {
  std::vector<std::string> lines;
  EXPECT_EQ(AppendPieceFeatures("func (", false, "x/p", lines), "3:7: expected ')', found 'EOF'");
}

}  // namespace
}  // namespace smelter::goapi
