// Go tokens and source positions.
#pragma once

#include <cstdint>
#include <string_view>

namespace smelter::gofmt {

// A place in the source. offset is the 0-based byte offset; line and column
// are 1-based, and the column counts bytes (a tab is one column). A default
// Position (line 0) means "no position", e.g. a missing optional token.
struct Position {
  int32_t offset = -1;
  int32_t line = 0;
  int32_t column = 0;

  bool IsValid() const { return line > 0; }
  // The position n bytes further on the same line.
  Position Advance(int n) const { return IsValid() ? Position{offset + n, line, column + n} : Position{}; }
  friend bool operator==(const Position& a, const Position& b) { return a.offset == b.offset; }
  friend bool operator<(const Position& a, const Position& b) { return a.offset < b.offset; }
  friend bool operator<=(const Position& a, const Position& b) { return a.offset <= b.offset; }
};

enum class Token : uint8_t {
  kIllegal,
  kEOF,
  kComment,

  // Literals and names.
  kIdent,   // main
  kInt,     // 12345, 0x1f, 0o17, 017, 0b101, 1_000
  kFloat,   // 123.45, 1e9, 0x1p-2
  kImag,    // 123.45i
  kChar,    // 'a'
  kString,  // "abc" or `abc`

  // Operators and delimiters.
  kAdd,  // +
  kSub,  // -
  kMul,  // *
  kQuo,  // /
  kRem,  // %

  kAnd,     // &
  kOr,      // |
  kXor,     // ^
  kShl,     // <<
  kShr,     // >>
  kAndNot,  // &^

  kAddAssign,  // +=
  kSubAssign,  // -=
  kMulAssign,  // *=
  kQuoAssign,  // /=
  kRemAssign,  // %=

  kAndAssign,     // &=
  kOrAssign,      // |=
  kXorAssign,     // ^=
  kShlAssign,     // <<=
  kShrAssign,     // >>=
  kAndNotAssign,  // &^=

  kLAnd,   // &&
  kLOr,    // ||
  kArrow,  // <-
  kInc,    // ++
  kDec,    // --

  kEql,     // ==
  kLss,     // <
  kGtr,     // >
  kAssign,  // =
  kNot,     // !

  kNeq,       // !=
  kLeq,       // <=
  kGeq,       // >=
  kDefine,    // :=
  kEllipsis,  // ...

  kLParen,  // (
  kLBrack,  // [
  kLBrace,  // {
  kComma,   // ,
  kPeriod,  // .

  kRParen,     // )
  kRBrack,     // ]
  kRBrace,     // }
  kSemicolon,  // ; (also an automatically inserted one)
  kColon,      // :
  kTilde,      // ~

  // Keywords.
  kBreak,
  kCase,
  kChan,
  kConst,
  kContinue,
  kDefault,
  kDefer,
  kElse,
  kFallthrough,
  kFor,
  kFunc,
  kGo,
  kGoto,
  kIf,
  kImport,
  kInterface,
  kMap,
  kPackage,
  kRange,
  kReturn,
  kSelect,
  kStruct,
  kSwitch,
  kType,
  kVar,
};

// The source text of an operator, delimiter or keyword ("+", "&^=", "func"),
// or a name for the other kinds ("IDENT", "EOF", "STRING", ...).
std::string_view TokenString(Token t);

bool IsLiteral(Token t);  // kIdent through kString

// Binary operator precedence (5 highest: * / % << >> & &^; 4: + - | ^;
// 3: comparisons; 2: &&; 1: ||), 0 for tokens that are no binary operator.
int Precedence(Token t);
constexpr int kLowestPrec = 0;
constexpr int kUnaryPrec = 6;
constexpr int kHighestPrec = 7;

// The keyword spelled by s, or kIdent.
Token LookupKeyword(std::string_view s);

}  // namespace smelter::gofmt
