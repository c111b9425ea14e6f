// The writer of a package, the body of one generation task: the progress
// line, then the files of one service package, rendered in memory with its
// loading, written whole one after the other in the package's order (with
// -check, compared); any failure is reported and ends only this task.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "private/model/cli/smelter/job.h"

namespace smelter::cli {

// Runs the task: consumes the job (its package's files are gone when this
// returns). A package name that is not a Go identifier fails the task before
// anything is printed or written. Each file is written in the order of the
// package's table, unless the run was asked to stop (a file that the stop
// kept from rendering writes none of them). The first file in that order
// whose rendering or formatting failed is the task's failure: the files
// before it are written, none after it. After the last file, with Prune,
// removes the generated files of the package and interface directories that
// the task did not write ("Removed <path>" on standard output). Never throws;
// a failure is reported on standard error as
// "Error generating <filename>\n<text>\n<trace>\n". Returns whether the task
// ended without a failure.
bool WriteServiceFiles(std::unique_ptr<GenerateInfo> job, const std::string& filename);

// Hands the formatted text of a file to the job: written to the file (mode
// 0664 before the file-creation mask), replacing it whole or not at all, and
// recorded in job.Written; or, when the job checks, compared with the file on
// disk and listed when it differs. The error text when the file could not be
// written.
std::optional<std::string> WriteGoFile(GenerateInfo& job, const std::string& file, std::string_view formatted);

// Whether the file is a regular file (not a link) whose first line is one
// of the banners.
bool IsGeneratedFile(const std::string& path);

// Removes the packages that the models of the run no longer make: each
// directory directly below root (not a link) whose name is not in keep and
// that holds only generated files (regular files, not links, named as a
// package's files are, whose first line is a banner) and, at most, its
// interface directory (<name>iface) holding only a generated interface.go;
// anything else in it keeps the whole directory, and so does an empty one.
// The files go first ("Removed <path>" on standard output, in path order),
// then the emptied directories. Nothing is followed out of root: each
// directory is opened below the one above it, never through a link. With
// check, nothing is removed: the files that would go are added to the list.
// A removal that fails (or, with check, would fail) is reported on standard
// error as "smelter: remove <path>: <reason>" and keeps the rest of that
// directory. Returns whether nothing failed.
bool PruneRemovedPackages(const std::string& root, const std::set<std::string>& keep, CheckList* check);

// Raises the error as a failure when there is one.
void Must(const std::optional<std::string>& err);

}  // namespace smelter::cli
