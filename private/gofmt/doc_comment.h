// Doc comments in their canonical form.
//
// A doc comment is text made of paragraphs, headings (`# Title`, or a lone
// capitalised line between paragraphs), lists (bullet or numbered, indented),
// code blocks (indented text) and link definitions (`[Text]: URL` lines).
// The canonical form spells each the one way:
//
//   - paragraphs as written; "``" and "''" become typographic quotes
//   - headings as `# Title`
//   - bullet items as "  - text", numbered items as " N. text", continuation
//     lines indented by four spaces
//   - code blocks indented by one tab, set off by blank lines
//   - link definitions gathered at the end after a blank line, used ones
//     first
//
// In a // comment, directives (`//go:...`, `//line `, `//export `, ...) move
// after the text, behind a `//` line. Groups that mix // and /* */ comments,
// groups of several /* */ comments and /* */ comments whose lines all start
// with '*' are left as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace smelter::gofmt {

// The canonical text of a doc comment's content: `text` is the content with
// the comment markers removed, one line per "\n"-terminated line. The result
// is made of "\n"-terminated lines too (empty for content without text).
std::string CanonicalDocText(std::string_view text);

// The canonical form of a doc comment group, given the texts of its comments
// (each "//..." or "/*...*/"). Returns false when the group stays as it is;
// otherwise *out receives the texts of the comments that replace it (possibly
// none).
bool RewriteDocComment(const std::vector<std::string_view>& comments, std::vector<std::string>* out);

}  // namespace smelter::gofmt
