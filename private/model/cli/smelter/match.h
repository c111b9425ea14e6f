// Shell-style matching of one path element against a pattern.
//
//   *        any run of characters other than "/"
//   ?        one character other than "/"
//   [...]    one character of a class: single characters and ranges lo-hi,
//            "^" first negates; "\" escapes inside too; the class may not be
//            empty, and an unescaped "-" or "]" may not stand for itself
//   \c       the character c itself
//   c        any other character stands for itself
//
// Characters are UTF-8 code points (a byte that is not valid UTF-8 counts as
// one character).
#pragma once

#include <string_view>

namespace smelter::cli {

enum class MatchResult { kMatch, kNoMatch, kBadPattern };

// Whether the whole name matches the whole pattern. A malformed pattern is
// reported as such whatever the name.
MatchResult MatchPattern(std::string_view pattern, std::string_view name);

// Whether the text holds any of the pattern characters "*?[\".
bool HasMeta(std::string_view text);

}  // namespace smelter::cli
