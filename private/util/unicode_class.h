// Unicode character classes that Go's definitions rely on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace smelter::util {

// Go's notion of a printable character: letters, marks, numbers, punctuation,
// symbols and the ASCII space.
bool IsGoPrint(int32_t r);
// A Unicode letter (general category L).
bool IsGoLetter(int32_t r);
// A Unicode decimal digit (general category Nd).
bool IsGoDigit(int32_t r);

// The UTF-8 character at s[i]: its code point, or -1 for a byte that starts
// no valid sequence (overlong forms and surrogates included). *len is the
// number of bytes taken, 1 for an invalid byte.
int32_t DecodeRune(std::string_view s, size_t i, size_t* len);

}  // namespace smelter::util
