// smelter-fmt: puts Go source in canonical layout, with the flags, messages
// and exit statuses of gofmt.
//
//   smelter-fmt [flags] [path ...]
//
// Without a path, standard input is formatted to standard output (a whole
// file or a fragment of declarations or statements). Paths are files or
// directories, which are walked for .go files whose names do not start with
// a dot. A symbolic link named as a path, or met with a .go name in a
// directory, is followed (-w rewrites its target); links to directories are
// not walked. -l lists the files whose layout differs, -d prints the
// difference as a unified diff, -w rewrites them in place; without any of
// these the formatted files are printed. -s simplifies the code, -r applies
// a rewrite rule. Doc comments are rewritten in their canonical form, as
// gofmt does since Go 1.19; -keepdocs keeps them exactly as written.
// Source that does not parse is reported as "file:line:column: message" on
// standard error and makes the exit status 2.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <oneapi/tbb/parallel_pipeline.h>

#include "private/gofmt/gofmt.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"
#include "private/util/hardware_threads.h"
#include "private/util/parallel.h"
#include "private/util/smelter-fmt/diff.h"
#include "private/util/smelter-fmt/flags.h"
#include "private/util/smelter-fmt/write_in_place.h"
#include "private/util/std_descriptors.h"
#include "private/util/version.h"

namespace {

namespace fs = std::filesystem;
using smelter::util::ErrnoText;

struct Options {
  bool list = false;
  bool write = false;
  bool diff = false;
  smelter::gofmt::FormatOptions format{.canonical_doc_comments = true};
};

int status = 0;

// What one file's task would print, kept to be printed in path order.
struct Captured {
  std::string out;
  std::string err;
  bool failed = false;
};
thread_local Captured* t_capture = nullptr;

void Report(const std::string& text) {
  if (t_capture != nullptr) {
    t_capture->err += text;
    t_capture->err += '\n';
    t_capture->failed = true;
    return;
  }
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
  status = 2;
}

// Writes to standard output; a failure is reported as the stock gofmt
// reports it, and makes the status 2.
bool WriteOut(std::string_view data) {
  if (smelter::util::WriteAll(1, data)) return true;
  const int err = errno;
  Report("write /dev/stdout: " + ErrnoText(err));
  return false;
}

// Writes to standard output, or keeps the text of the file being formatted
// to be written in its turn. Returns false when the write failed.
bool Print(std::string_view data) {
  if (t_capture == nullptr) return WriteOut(data);
  t_capture->out.append(data);
  return true;
}

// The length a descriptor's status gives for what is read from it: a regular
// file's size, 0 for anything else.
size_t ExpectedLength(const struct stat& st) { return S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0; }

// Reads a whole file into *out, sized from the length expected, and views it
// in *text. The buffer only grows: kept from one file to the next, the part a
// smaller file leaves is not cleared again.
bool ReadFile(int fd, size_t expected, std::string* out, std::string_view* text) {
  if (out->size() < expected + 1) out->resize(expected + 1);
  size_t len = 0;
  for (;;) {
    if (len == out->size()) out->resize(out->size() * 2 + 65536);
    ssize_t n = ::read(fd, out->data() + len, out->size() - len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    len += static_cast<size_t>(n);
  }
  *text = std::string_view(out->data(), len);
  return true;
}

// Formats one text (a file's, or standard input's when path is empty) and
// does with it what the flags ask: prints it, lists it, prints the
// difference or rewrites the file.
void Process(const std::string& name, const std::string& path, std::string_view text, const Options& opt,
             const smelter::gofmt::FormatOptions& format) {
  smelter::gofmt::FormatResult r = smelter::gofmt::Format(text, format);
  if (!r.ok) {
    if (r.errors.empty()) Report(name + ":" + r.error);
    for (const std::string& e : r.errors) Report(name + ":" + e);
    return;
  }
  const bool differs = r.output != text;
  if (opt.list || opt.write || opt.diff) {
    if (!differs) return;
    if (opt.list) {
      // Once a write has failed, the file's output is given up.
      if (!Print(name + "\n")) return;
    }
    if (opt.write) {
      std::string failure = smelter::fmt::WriteInPlace(path, text, r.output);
      if (!failure.empty()) {
        Report(failure);
        return;
      }
    }
    if (opt.diff) Print(smelter::fmt::UnifiedDiff(name + ".orig", name, text, r.output));
    return;
  }
  Print(r.output);
}

void ProcessFile(const std::string& path, const Options& opt, std::string* buf) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Report("open " + path + ": " + ErrnoText(errno));
    return;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    Report("stat " + path + ": " + ErrnoText(err));
    return;
  }
  // A directory (through a link) cannot be read.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    Report("read " + path + ": " + ErrnoText(EISDIR));
    return;
  }
  std::string_view text;
  if (!ReadFile(fd, ExpectedLength(st), buf, &text)) {
    const int err = errno;
    ::close(fd);
    Report("read " + path + ": " + ErrnoText(err));
    return;
  }
  ::close(fd);
  // A file named on the command line must be a whole file.
  smelter::gofmt::FormatOptions file = opt.format;
  file.allow_fragment = false;
  Process(path, path, text, opt, file);
}

bool IsGoFile(const fs::path& p) {
  std::string name = p.filename().string();
  return name.size() > 3 && name[0] != '.' && name.compare(name.size() - 3, 3, ".go") == 0;
}

// Every Go file below dir, in lexical order of the paths. A symbolic link
// with a Go file name is taken as a file (whatever it leads to); the walk
// does not follow links to directories.
void Walk(const fs::path& dir, std::vector<std::string>* files) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  if (ec) {
    Report("open " + dir.string() + ": " + ErrnoText(ec.value()));
    return;
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& e : entries) {
    std::error_code tec;
    const fs::file_status own = e.symlink_status(tec);
    if (fs::is_symlink(own)) {
      if (IsGoFile(e.path())) files->push_back(e.path().string());
    } else if (fs::is_directory(own)) {
      Walk(e.path(), files);
    } else if (IsGoFile(e.path())) {
      files->push_back(e.path().string());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  smelter::util::OpenClosedStandardDescriptors();  // before anything is opened
  // Every file takes buffers about as large as itself (its text, its tree's
  // blocks, the printed and the aligned text) and drops them once done. Kept
  // in the heap rather than given back to the system, they serve the next
  // file without being mapped and cleared again: a large share of the time
  // went to those page faults.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  Options opt;
  bool keepdocs = false, simplify = false, all_errors = false;
  std::string rule, cpuprofile;
  smelter::fmt::FlagSet flags("smelter-fmt");
  flags.Bool("d", &opt.diff, "display diffs instead of rewriting files");
  flags.Bool("e", &all_errors, "report all errors (not just the first 10 on different lines)");
  flags.Bool("keepdocs", &keepdocs, "keep doc comments as written (not in their canonical form)");
  flags.Bool("l", &opt.list, "list files whose formatting differs from gofmt's");
  flags.String("r", &rule, "rewrite rule (e.g., 'a[b:len(a)] -> a[b:]')");
  flags.Bool("s", &simplify, "simplify code");
  flags.Bool("w", &opt.write, "write result to (source) file instead of stdout");
  flags.String("cpuprofile", &cpuprofile, "accepted for compatibility; no profile is written");
  bool version = false;
  flags.Bool("version", &version, "print the version and exit");
  std::vector<std::string> paths;
  if (std::optional<int> done = flags.Parse(argc, argv, &paths)) return *done;
  if (version) {
    return WriteOut(std::string(smelter::util::VersionLine()) + "\n") ? 0 : 2;
  }
  opt.format.canonical_doc_comments = !keepdocs;
  opt.format.simplify = simplify;
  opt.format.all_errors = all_errors;
  if (!rule.empty()) {
    std::string error;
    opt.format.rewrite = smelter::gofmt::ParseRewriteRule(rule, &error);
    if (opt.format.rewrite == nullptr) {
      std::fputs(error.c_str(), stderr);
      std::fputc('\n', stderr);
      return 2;
    }
  }

  if (std::optional<std::string> refused = smelter::util::StartScheduler(smelter::util::UsableHardwareThreads())) {
    std::fprintf(stderr, "smelter-fmt: %s\n", refused->c_str());
    return 2;
  }
  opt.format.runner = smelter::util::SchedulerRunner();
  // A large file is cut into pieces formatted side by side (the same bytes as
  // formatting it whole), so one big file does not hold up a run alone.
  opt.format.piece_bytes = smelter::util::kFormatPieceBytes;

  std::string buf;
  if (paths.empty()) {
    if (opt.write) {
      std::fputs("error: cannot use -w with standard input\n", stderr);
      return 2;
    }
    std::string_view text;
    struct stat st;
    const size_t expected = fstat(0, &st) == 0 ? ExpectedLength(st) : 0;
    if (!ReadFile(0, expected, &buf, &text)) {
      Report("read <standard input>: " + ErrnoText(errno));
      return status;
    }
    Process("<standard input>", "", text, opt, opt.format);
    return status;
  }

  // The files in order: each directory's walk, with the failures it met,
  // where the directory stands among the arguments.
  struct Item {
    std::string file;     // a file to format, or
    std::string failure;  // a failure of a walk
  };
  std::vector<Item> items;
  for (const std::string& p : paths) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) {
      items.push_back({"", "stat " + p + ": " + ErrnoText(errno) + "\n"});
      continue;
    }
    std::error_code ec;
    if (S_ISDIR(st.st_mode) && fs::is_symlink(fs::symlink_status(p, ec))) {
      // A link to a directory starts no walk; with a Go file name it is a file.
      if (IsGoFile(p)) items.push_back({p, ""});
    } else if (S_ISDIR(st.st_mode)) {
      std::vector<std::string> files;
      Captured walkFailures;
      t_capture = &walkFailures;
      Walk(p, &files);
      t_capture = nullptr;
      if (walkFailures.failed) items.push_back({"", std::move(walkFailures.err)});
      for (std::string& f : files) items.push_back({std::move(f), ""});
    } else {
      items.push_back({p, ""});
    }
  }

  if (items.size() == 1 && items[0].failure.empty()) {
    ProcessFile(items[0].file, opt, &buf);
    return status;
  }
  // Several files are formatted at once, one task each, on the scheduler;
  // what each prints comes out in order, as if they ran one by one.
  size_t next = 0;
  auto take = [&](tbb::flow_control& fc) -> size_t {
    if (next == items.size()) {
      fc.stop();
      return 0;
    }
    return next++;
  };
  auto format = [&](size_t i) {
    auto captured = std::make_shared<Captured>();
    if (!items[i].failure.empty()) {
      captured->err = std::move(items[i].failure);
      captured->failed = true;
      return captured;
    }
    thread_local std::string fileBuf;
    t_capture = captured.get();
    ProcessFile(items[i].file, opt, &fileBuf);
    t_capture = nullptr;
    return captured;
  };
  auto print = [&](std::shared_ptr<Captured> c) {
    if (!c->out.empty()) WriteOut(c->out);
    if (!c->err.empty()) std::fputs(c->err.c_str(), stderr);
    if (c->failed) status = 2;
  };
  smelter::util::RunOnScheduler([&] {
    tbb::parallel_pipeline(
        4 * smelter::util::Parallelism(),
        tbb::make_filter<void, size_t>(tbb::filter_mode::serial_in_order, take) &
            tbb::make_filter<size_t, std::shared_ptr<Captured>>(tbb::filter_mode::parallel, format) &
            tbb::make_filter<std::shared_ptr<Captured>, void>(tbb::filter_mode::serial_in_order, print));
  });
  return status;
}
