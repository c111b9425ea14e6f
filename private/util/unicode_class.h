// The one Unicode module: UTF-8 decoding and encoding, and the character
// classes that Go source is judged by. The classes follow the Unicode version
// of the Go release the generated code targets (Go 1.19: Unicode 13.0.0), so
// that what the identifier check accepts, what quoting leaves unescaped and
// what the formatter's scanner reads as a letter are the same everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace smelter::util {

// Go's notion of a printable character (strconv.IsPrint): letters, marks,
// numbers, punctuation, symbols and the ASCII space.
bool IsGoPrint(int32_t r);
// A Unicode letter (general category L).
bool IsGoLetter(int32_t r);
// A Unicode decimal digit (general category Nd).
bool IsGoDigit(int32_t r);
// An upper-case letter (general category Lu; a title-case letter is not).
bool IsGoUpper(int32_t r);
// Go's notion of white space (unicode.IsSpace): the ASCII blanks, U+0085,
// U+00A0 and the characters of the White_Space property.
bool IsGoSpace(int32_t r);

// s without the white space (IsGoSpace) at its start, or at its end.
std::string_view TrimGoSpaceLeft(std::string_view s);
std::string_view TrimGoSpaceRight(std::string_view s);

// The UTF-8 character at s[i] (i < s.size()): its code point, or -1 for a
// byte that starts no valid sequence (truncated and overlong forms,
// surrogates, code points above U+10FFFF). *len is the number of bytes
// taken, 1 for an invalid byte.
int32_t DecodeRune(std::string_view s, size_t i, size_t* len);

// Appends the UTF-8 form of r; U+FFFD for a surrogate or a value that is no
// code point.
void AppendRune(std::string& out, int32_t r);

}  // namespace smelter::util
