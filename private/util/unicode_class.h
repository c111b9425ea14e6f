// Unicode character classes that Go's definitions rely on.
#pragma once

#include <cstdint>

namespace smelter::util {

// Go's notion of a printable character: letters, marks, numbers, punctuation,
// symbols and the ASCII space.
bool IsGoPrint(int32_t r);
// A Unicode letter (general category L).
bool IsGoLetter(int32_t r);
// A Unicode decimal digit (general category Nd).
bool IsGoDigit(int32_t r);

}  // namespace smelter::util
