/*
 * Maps tokens to their spelling, class and binary precedence, and identifier text back to keyword
 * tokens. One name table serves both directions: token numbers index it directly, and a
 * first-letter index built from it at compile time narrows the keyword search to a few
 * comparisons.
 */
#include "private/gofmt/token.h"

#include <array>

namespace smelter::gofmt {

namespace {

constexpr int kNumTokens = static_cast<int>(Token::kVar) + 1;

// Entries must stand in the order of Token's values, since the value is the index.
constexpr std::array<std::string_view, kNumTokens> kNames = {
    "ILLEGAL", "EOF",      "COMMENT",   "IDENT", "INT",     "FLOAT",       "IMAG",   "CHAR",   "STRING", "+",
    "-",       "*",        "/",         "%",     "&",       "|",           "^",      "<<",     ">>",     "&^",
    "+=",      "-=",       "*=",        "/=",    "%=",      "&=",          "|=",     "^=",     "<<=",    ">>=",
    "&^=",     "&&",       "||",        "<-",    "++",      "--",          "==",     "<",      ">",      "=",
    "!",       "!=",       "<=",        ">=",    ":=",      "...",         "(",      "[",      "{",      ",",
    ".",       ")",        "]",         "}",     ";",       ":",           "~",      "break",  "case",   "chan",
    "const",   "continue", "default",   "defer", "else",    "fallthrough", "for",    "func",   "go",     "goto",
    "if",      "import",   "interface", "map",   "package", "range",       "return", "select", "struct", "switch",
    "type",    "var",
};

// The keywords by first letter ('a' to 'z'): token numbers, 0 after the last.
struct KeywordIndex {
  // The fullest letter is 'c' with four keywords (case, chan, const, continue), so a 0 always
  // follows the last one.
  std::array<std::array<uint8_t, 6>, 26> by_first{};
};

constexpr KeywordIndex MakeKeywordIndex() {
  KeywordIndex k{};
  for (int i = static_cast<int>(Token::kBreak); i < kNumTokens; ++i) {
    auto& slots = k.by_first[kNames[i][0] - 'a'];
    size_t j = 0;
    while (slots[j] != 0) ++j;
    slots[j] = static_cast<uint8_t>(i);
  }
  return k;
}

constexpr KeywordIndex kKeywords = MakeKeywordIndex();

}  // namespace

std::string_view TokenString(Token t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < kNumTokens ? kNames[i] : "ILLEGAL";
}

// Relies on the enum keeping these kinds contiguous.
bool IsLiteral(Token t) { return t >= Token::kIdent && t <= Token::kString; }

// A higher number binds tighter: in a + b * c, 5 for * beats 4 for +. Tokens not listed get
// kLowestPrec.
int Precedence(Token t) {
  switch (t) {
    case Token::kLOr: return 1;
    case Token::kLAnd: return 2;
    case Token::kEql:
    case Token::kNeq:
    case Token::kLss:
    case Token::kLeq:
    case Token::kGtr:
    case Token::kGeq: return 3;
    case Token::kAdd:
    case Token::kSub:
    case Token::kOr:
    case Token::kXor: return 4;
    case Token::kMul:
    case Token::kQuo:
    case Token::kRem:
    case Token::kShl:
    case Token::kShr:
    case Token::kAnd:
    case Token::kAndNot: return 5;
    default: return kLowestPrec;
  }
}

Token LookupKeyword(std::string_view s) {
  // The shortest keywords have 2 bytes (go, if), the longest 11 (fallthrough). Testing the size
  // first keeps s[0] valid for empty text, and the letter range keeps the index below within the
  // table.
  if (s.size() < 2 || s.size() > 11 || s[0] < 'b' || s[0] > 'v') return Token::kIdent;
  for (uint8_t i : kKeywords.by_first[s[0] - 'a']) {
    if (i == 0) break;
    if (kNames[i] == s) return static_cast<Token>(i);
  }
  return Token::kIdent;
}

}  // namespace smelter::gofmt
