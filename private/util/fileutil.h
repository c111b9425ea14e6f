// File system helpers in the shape the generator needs: cleaned path joins,
// whole-file reads, and writes that never leave a partly written file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace smelter::util {

// Lexically cleaned path: repeated and trailing separators dropped, "." and
// ".." elements resolved; "" becomes ".".
std::string CleanPath(std::string_view path);
// The two paths joined with "/" and cleaned; an empty element is skipped.
std::string JoinPath(std::string_view a, std::string_view b);
// Everything but the last element, cleaned ("." when there is none).
std::string DirName(std::string_view path);

// Every message below names its path as util::MessageText gives it: control
// characters, line breaks and invalid UTF-8 escaped.

// Reads the whole file, up to the size its status reports once it is open.
// Raises a Failure "open <path>: <reason>" when it cannot be opened,
// "open <path>: not a regular file" for a FIFO, a device or a socket (without
// opening a device, nor blocking on a FIFO), "read <path>: <reason>" when it
// cannot be read (a directory, a file that would block), and
// "read <path>: the file holds more than its reported size" when it yields
// more than that size (a file growing while it is read, a pseudo-file that
// reports size 0). A read interrupted by a signal while a stop is requested
// (see SetStopCheck) raises "read <path>: interrupted".
std::string ReadFile(const std::string& path);

// The function that tells whether the process was asked to stop; reads that a
// signal interrupts end when it says so, and go on otherwise. None by default.
void SetStopCheck(bool (*stopRequested)());

// Status query. Returns nothing when the file exists; otherwise the error text
// "stat <path>: <reason>", and sets *notExist when the reason is that the file
// does not exist.
std::optional<std::string> StatFile(const std::string& path, bool* notExist);

// Creates the directory and any missing parents with the mode (before umask).
// Returns false on failure; a caller that goes on regardless says why.
[[nodiscard]] bool MakeDirs(const std::string& path, mode_t mode = 0775);

// The same, reporting the step that fails: "mkdir <element>: <reason>" for
// the first element of the path that is not a directory and cannot be made
// one (an element that exists but is not a directory gives "file exists",
// one below a file "not a directory"). With dryRun nothing is created: the
// result is what the creation would meet (a missing element whose parent
// does not let this process add to it fails as its creation would).
std::optional<std::string> CreateDirs(const std::string& path, bool dryRun, mode_t mode = 0775);

// The names in the open directory (not "." and ".."), sorted; nothing when it
// cannot be read. The descriptor stays open; the listing starts from the top,
// whatever was read through the descriptor before.
std::optional<std::vector<std::string>> DirectoryNames(int dirFd);

// Writes the data to a temporary file in the same directory and renames it
// over the target, so the target is either its old content or the whole new
// one. The file gets the mode (before umask). Returns the error text, naming
// the path, or nothing on success.
//
// The temporary name is ".<name>.tmp-<pid>-<n>". A process killed in the
// instant between naming its temporary file and renaming it leaves one
// behind; the next write of the same target removes every regular file of
// exactly that pattern whose process is gone.
std::optional<std::string> WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode = 0664);

// The same write, tried without changing anything: the error WriteFileAtomic
// would return, from the first of its steps that would fail, in its order:
// the new file is made in the directory ("open <path>: <reason>" when this
// process may not add a file there; a directory that does not exist yet is
// taken as made), then renamed over the target ("rename <path>: is a
// directory" when a directory stands there). Otherwise nothing, and *changes
// tells whether the write would change the file: false only when it is a
// regular file (not a link) that holds exactly the data.
std::optional<std::string> WriteFileAtomicDryRun(const std::string& path, std::string_view data, bool* changes);

// While one lives, WriteFileAtomic reads each directory at most once for the
// temporaries that writes of its files may have left: the first write there
// finds those of every file, and each later write of a target removes those
// of its own that were found then. A run that writes many files into one
// directory (a listing per package) then reads it once, not once per file.
class ScanEachDirectoryOnce {
 public:
  ScanEachDirectoryOnce();
  ~ScanEachDirectoryOnce();
  ScanEachDirectoryOnce(const ScanEachDirectoryOnce&) = delete;
  ScanEachDirectoryOnce& operator=(const ScanEachDirectoryOnce&) = delete;
};

// Marks a named temporary file of this process for RemoveTemporariesInFlight
// while it exists (from naming it until it is renamed or removed). Up to a
// fixed number of writes are marked at once; any beyond that are not.
class InFlightTemporary {
 public:
  InFlightTemporary() = default;
  ~InFlightTemporary() { Clear(); }
  InFlightTemporary(const InFlightTemporary&) = delete;
  InFlightTemporary& operator=(const InFlightTemporary&) = delete;
  // Marks the path (replacing a path marked before).
  void Set(const std::string& path);
  void Clear();

 private:
  int slot_ = -1;
};

// Removes the marked temporary files, for a process about to end at once
// (from a signal handler: it only loads, stores and unlinks). Marks made from
// then on are not kept.
void RemoveTemporariesInFlight();

// Writes all of data to the descriptor, going on after a write a signal
// interrupts. Returns false with errno set when a write fails; a write that
// takes nothing counts as a full disk (ENOSPC).
[[nodiscard]] bool WriteAll(int fd, std::string_view data);

// Lower-cased system error text, as the generator reports reasons.
std::string ErrnoText(int err);

}  // namespace smelter::util
