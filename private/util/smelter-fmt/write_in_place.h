// Rewriting a file in place, so that it keeps its inode, owner, mode and
// links, without ever losing its old text.
#pragma once

#include <string>
#include <string_view>

namespace smelter::fmt {

// Replaces the contents of the file at path (through a symbolic link, its
// target) with data; original is the text it holds now. A copy of the
// original is written beside the file first, the file is then rewritten
// where it is and synced, and the copy is removed. When any step fails the
// file is given its original text back (from the copy, which is renamed over
// the file as a last resort) and the copy removed.
//
// Returns nothing on success, else the lines to report: "open <path>:
// <reason>" when the file may not be written, "<step> <file>: <reason>" for
// a failing step, and, when the original could not be put back, where the
// copy holding it stays.
std::string WriteInPlace(const std::string& path, std::string_view original, std::string_view data);

}  // namespace smelter::fmt
