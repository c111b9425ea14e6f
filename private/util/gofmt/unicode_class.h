// Unicode character classes that Go identifiers are made of.
#pragma once

namespace smelter::gofmt {

bool IsUnicodeLetter(char32_t c);  // category L (Lu, Ll, Lt, Lm, Lo)
bool IsUnicodeDigit(char32_t c);   // category Nd

}  // namespace smelter::gofmt
