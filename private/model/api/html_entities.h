// Decoding of HTML character references in text.
#pragma once

#include <string>
#include <string_view>

namespace smelter::api {

// Replaces the character references of the text as an HTML parser does in
// element content: named references (the longest name of the standard's table
// that starts at the ampersand, so the legacy names that may stand without a
// semicolon match too), and decimal and hexadecimal numeric ones, with an
// optional closing semicolon. A numeric reference to 0x80-0x9F gives the
// windows-1252 character of that byte; zero, surrogates and values above
// U+10FFFF give U+FFFD. An ampersand that starts no reference stays.
std::string UnescapeHTML(std::string_view text);

// The same, appended to out.
void AppendUnescapedHTML(std::string_view text, std::string& out);

}  // namespace smelter::api
