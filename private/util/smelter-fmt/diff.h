// The difference between two texts as a unified diff, laid out as gofmt -d
// prints it.
#pragma once

#include <string>
#include <string_view>

namespace smelter::fmt {

// Nothing when the texts are the same; otherwise "diff <old_name>
// <new_name>", the "---" and "+++" lines and the hunks, with three lines of
// context. The lines matched first are those that occur exactly once in
// each text, in an order both texts share (the longest such sequence); the
// matches then grow from them over equal neighbours, so that blank lines and
// closing braces far apart are not paired up. The time is O(n log n) in the
// number of lines.
std::string UnifiedDiff(std::string_view old_name, std::string_view new_name, std::string_view old_text,
                        std::string_view new_text);

}  // namespace smelter::fmt
