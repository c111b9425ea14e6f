// smelter-fmt: puts Go source in canonical layout.
//
//   smelter-fmt                 format standard input to standard output
//   smelter-fmt [-l] [-w] [-keepdocs] path...
//
// Paths are files or directories (searched recursively for *.go files). A
// symbolic link named as a path, or met with a .go name in a directory, is
// followed (-w rewrites its target); links to directories are not walked.
// -l lists the files whose layout differs from the canonical one, -w
// rewrites them in place; without either the formatted files are printed.
// Doc comments are rewritten in their canonical form, as gofmt does since
// Go 1.19; -keepdocs keeps them exactly as written.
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
#include "private/util/gofmt.h"
#include "private/util/hardware_threads.h"
#include "private/util/parallel.h"
#include "private/util/std_descriptors.h"
#include "private/util/version.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  bool list = false;
  bool write = false;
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

void WriteAll(int fd, std::string_view data) {
  if (fd == 1 && t_capture != nullptr) {
    t_capture->out.append(data);
    return;
  }
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
}

// Reads a whole file into *out, sized from its length, and views it in
// *text. The buffer only grows: kept from one file to the next, the part a
// smaller file leaves is not cleared again.
bool ReadFile(int fd, std::string* out, std::string_view* text) {
  struct stat st;
  size_t cap = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  if (out->size() < cap + 1) out->resize(cap + 1);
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

// Replaces the file at path (the file a symbolic link leads to, the link
// itself staying) by one holding data: a temporary file beside it, renamed
// over it, with the mode of the original.
bool Rewrite(const std::string& link_or_path, std::string_view data, mode_t mode) {
  std::string path = link_or_path;
  struct stat lst;
  if (lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    path = real;
    std::free(real);
  }
  std::string tmp = path + ".smelter-fmt-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  WriteAll(fd, data);
  bool ok = fchmod(fd, mode & 07777) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  ::unlink(tmp.c_str());
  return false;
}

void ProcessFile(const std::string& path, const Options& opt, std::string* buf) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  std::string_view text;
  if (fd < 0 || fstat(fd, &st) != 0 || !ReadFile(fd, buf, &text)) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    Report(path + ": " + std::strerror(err));
    return;
  }
  ::close(fd);
  // A file named on the command line must be a whole file.
  smelter::gofmt::FormatOptions file = opt.format;
  file.allow_fragment = false;
  smelter::gofmt::FormatResult r = smelter::gofmt::Format(text, file);
  if (!r.ok) {
    Report(path + ":" + r.error);
    return;
  }
  bool differs = r.output != text;
  if (opt.list && differs) {
    std::string line = path + "\n";
    WriteAll(1, line);
  }
  if (opt.write) {
    if (differs && !Rewrite(path, r.output, st.st_mode)) {
      Report(path + ": cannot rewrite: " + std::strerror(errno));
    }
  } else if (!opt.list) {
    WriteAll(1, r.output);
  }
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
    Report(dir.string() + ": " + ec.message());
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
    } else if (fs::is_regular_file(own) && IsGoFile(e.path())) {
      files->push_back(e.path().string());
    }
  }
}

int Usage() {
  std::fputs("usage: smelter-fmt [-l] [-w] [-keepdocs] [path ...]\n", stderr);
  return 2;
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
  std::vector<std::string> paths;
  bool flags_done = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (!flags_done && a == "--") {
      flags_done = true;
    } else if (!flags_done && (a == "-version" || a == "--version")) {
      WriteAll(1, std::string(smelter::util::VersionLine()) + "\n");
      return 0;
    } else if (!flags_done && (a == "-keepdocs" || a == "--keepdocs")) {
      opt.format.canonical_doc_comments = false;
    } else if (!flags_done && a.size() > 1 && a[0] == '-') {
      for (char c : a.substr(1)) {
        if (c == 'l') {
          opt.list = true;
        } else if (c == 'w') {
          opt.write = true;
        } else {
          return Usage();
        }
      }
    } else {
      flags_done = true;
      paths.emplace_back(a);
    }
  }

  if (std::optional<std::string> refused = smelter::util::StartScheduler(smelter::util::UsableHardwareThreads())) {
    std::fprintf(stderr, "smelter-fmt: %s\n", refused->c_str());
    return 2;
  }
  opt.format.runner = smelter::util::SchedulerRunner();
  // A large file is cut into pieces formatted side by side (the same bytes as
  // formatting it whole), so one big file does not hold up a run alone.
  opt.format.piece_bytes = 256 * 1024;

  std::string buf;
  if (paths.empty()) {
    if (opt.write) {
      std::fputs("smelter-fmt: cannot use -w with standard input\n", stderr);
      return 2;
    }
    std::string_view text;
    if (!ReadFile(0, &buf, &text)) {
      Report(std::string("<standard input>: ") + std::strerror(errno));
      return status;
    }
    smelter::gofmt::FormatResult r = smelter::gofmt::Format(text, opt.format);
    if (!r.ok) {
      Report("<standard input>:" + r.error);
    } else if (opt.list) {
      if (r.output != text) WriteAll(1, "<standard input>\n");
    } else {
      WriteAll(1, r.output);
    }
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
    std::error_code ec;
    if (fs::is_directory(p, ec) && fs::is_symlink(fs::symlink_status(p, ec))) {
      // A link to a directory starts no walk; with a Go file name it is a file.
      if (IsGoFile(p)) ProcessFile(p, opt, &buf);
    } else if (fs::is_directory(p, ec)) {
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
    if (!c->out.empty()) WriteAll(1, c->out);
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
