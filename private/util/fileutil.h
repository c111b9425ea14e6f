// File system helpers in the shape the generator needs: cleaned path joins,
// whole-file reads, and writes that never leave a partly written file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace smelter::util {

// Lexically cleaned path: repeated and trailing separators dropped, "." and
// ".." elements resolved; "" becomes ".".
std::string CleanPath(std::string_view path);
// The two paths joined with "/" and cleaned; an empty element is skipped.
std::string JoinPath(std::string_view a, std::string_view b);
// Everything but the last element, cleaned ("." when there is none).
std::string DirName(std::string_view path);

// Reads the whole file. Raises a Failure "open <path>: <reason>" when it
// cannot be opened, "open <path>: not a regular file" for a FIFO, a device or
// a socket (without opening a device, nor blocking on a FIFO), and
// "read <path>: <reason>" when it cannot be read (a directory).
std::string ReadFile(const std::string& path);

// Status query. Returns nothing when the file exists; otherwise the error text
// "stat <path>: <reason>", and sets *notExist when the reason is that the file
// does not exist.
std::optional<std::string> StatFile(const std::string& path, bool* notExist);

// Creates the directory and any missing parents with the mode (before umask).
// Returns false on failure; a caller that goes on regardless says why.
[[nodiscard]] bool MakeDirs(const std::string& path, mode_t mode = 0775);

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

// Lower-cased system error text, as the generator reports reasons.
std::string ErrnoText(int err);

}  // namespace smelter::util
