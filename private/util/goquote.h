// Go literal forms shared by every renderer.
#pragma once

#include <string>
#include <string_view>

namespace smelter::util {

// The double-quoted Go string literal of the bytes: backslash escapes for the
// quote, the backslash and characters Go does not count as printable (letters,
// marks, numbers, punctuation, symbols and the ASCII space are printable), and
// \x escapes for bytes that are not valid UTF-8.
std::string GoQuote(std::string_view s);

// The text as a message may carry it: every character that GoQuote escapes
// is escaped the same way (control characters, line breaks, characters Go
// does not count as printable, bytes that are not valid UTF-8), except the
// double quote and the backslash, which stay as they are; no quotes around
// it. Printable text is unchanged, and what comes out is printable.
std::string MessageText(std::string_view s);

// Whether the text is a Go identifier (a letter or underscore, then letters,
// digits and underscores; letters and digits as Unicode defines them) that is
// not a keyword.
bool IsGoIdentifier(std::string_view s);

// A double in Go's default value form: the shortest decimal digits that read
// back as the same double, in exponent form ("1e+06", "1e-05") when the
// decimal exponent is below -4 or at least 6; "+Inf", "-Inf", "NaN".
std::string GoFormatFloat(double v);

}  // namespace smelter::util
