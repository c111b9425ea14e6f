// The markup-cleaning steps of documentation comments.
#pragma once

#include <string>
#include <string_view>

namespace smelter::api {

// Steps 1 to 9 of the conversion of a documentation text, in order: line
// breaks deleted (`\r?\n`), runs of white space made one blank (`\s+`), HTML
// comments (`<!--.*?-->`), fullname elements with the white space around them
// (`\s*<fullname?>.+?<\/fullname?>\s*`) and example elements
// (`<examples?>.+?<\/examples?>`) deleted, paragraphs and headings turned into
// their content and two line feeds (`<(?:p|h\d)>(.+?)</(?:p|h\d)>`), links
// into their text and address (`<a href="(.+?)">(.+?)</a>`), every other tag
// deleted (`<.+?>`), and the line feeds at the end deleted (`\n+$`). Each step
// replaces all leftmost-first, non-overlapping matches of its RE2 pattern and
// does not rescan what it wrote; "." matches any byte but a line feed, so a
// byte that is not valid UTF-8 counts as one character.
std::string CleanDocMarkup(std::string_view html);

// The same into `text`, whose room is reused.
void CleanDocMarkup(std::string_view html, std::string& text);

}  // namespace smelter::api
