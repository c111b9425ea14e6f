/*
 * Turns one loaded model into the Go files of its package and reports what goes wrong.
 * writeServiceFiles drives the work: each writer gets a body from the FileCode table, and
 * emitGoFile fills the layout, formats the text, then writes it or, in a checking run, compares it
 * with the disk. Write errors travel as optional strings up to Must, which throws them, so one set
 * of handlers reports them together with rendering and formatting failures. The job's Written list
 * ties writing to pruning: pruneStale removes generated files missing from it, so it may run only
 * after the writers have all had their turn.
 */
#include "private/model/cli/smelter/task.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "private/model/cli/smelter/messages.h"
#include "private/model/api/render_names.h"
#include "private/model/cli/smelter/signals.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"
#include "private/util/goquote.h"

namespace smelter::cli {
namespace {

// The file a task is working on, for reports of failures that carry no trace
// of their own (anything that is not a util::Failure). Left set when an
// exception unwinds through the file's scope, so the task's handler sees it.
thread_local const char* t_currentFile = nullptr;

class CurrentFile {
 public:
  explicit CurrentFile(const char* name)
      : frame_(name), previous_(t_currentFile), unwinding_(std::uncaught_exceptions()) {
    // Only the pointer is kept, and after a failure it outlives this object, so the name must
    // outlive the task's handlers; the string literals passed by writeServiceFiles do.
    t_currentFile = name;
  }
  ~CurrentFile() {
    // The count rises while an exception unwinds: entered at 0 and left normally, 0 equals 0 and
    // the outer name returns; left by a throw, 1 differs from 0 and the name stays for the
    // handler.
    if (std::uncaught_exceptions() == unwinding_) t_currentFile = previous_;
  }

 private:
  util::TraceFrame frame_;
  const char* previous_;
  int unwinding_;
};

std::vector<std::string> currentFileTrace() {
  if (t_currentFile == nullptr) return {};
  return {t_currentFile};
}

// Whether the file holds exactly this content (a file that cannot be read
// does not).
bool sameOnDisk(const std::string& path, std::string_view content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte more than expected, so that a longer file shows: for 10 bytes of content, a file of
  // 12 yields a count of 11 and does not match.
  std::string buf(content.size() + 1, '\0');
  in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
  // Reaching the end early sets the eof and fail bits, which is the normal case here; only a real
  // read error sets bad.
  if (in.bad()) return false;
  return static_cast<size_t>(in.gcount()) == content.size() && std::string_view(buf).substr(0, content.size()) == content;
}

// The names of the generated files, in the package and interface directories.
constexpr std::string_view kGeneratedNames[] = {"api.go", "examples_test.go", "service.go", "interface.go",
                                                "waiters.go"};

// Goes through the known names in both directories, so a file under another name is left alone. A
// checking run lists what would be removed and deletes nothing.
void pruneStale(generateInfo& job) {
  const std::string dirs[] = {job.PackageDir, util::JoinPath(job.PackageDir, job->InterfacePackageName())};
  for (const std::string& dir : dirs) {
    for (std::string_view name : kGeneratedNames) {
      const std::string path = util::JoinPath(dir, name);
      if (std::find(job.Written.begin(), job.Written.end(), path) != job.Written.end()) continue;
      // A file that lacks a banner, such as one written by hand under one of these names, is kept;
      // a missing file is passed over here too.
      if (!IsGeneratedFile(path)) continue;
      if (job.Check) {
        job.Check->Add(path);
        continue;
      }
      if (::unlink(path.c_str()) != 0) throw util::Failure("remove " + path + ": " + std::strerror(errno));
      Print("Removed " + path + "\n");
    }
  }
}

void report(const std::string& filename, std::string_view text, const std::vector<std::string>& trace) {
  std::string msg = "Error generating " + filename + "\n";
  msg.append(text);
  msg += "\n";
  msg += util::FormatTrace(trace);
  msg += "\n";
  PrintError(msg);
}

}  // namespace

const FileCode& ModelFileCode() {
  static const FileCode code{
      [](api::API& a) { return a.APIGoCodeUnformatted(); },
      [](api::API& a) { return a.ExampleGoCode(); },
      [](api::API& a) { return a.ServiceGoCode(); },
      [](api::API& a) { return a.InterfaceGoCode(); },
      [](api::API& a) { return a.WaitersGoCode(); },
  };
  return code;
}

// Replaces each %s with the next value and %% with a single percent sign; any other character, a
// lone % included, is copied. "%s-%s" with the one value "a" gives "a-": a placeholder without a
// value vanishes, and surplus values are ignored.
std::string FillLayout(std::string_view layout, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < layout.size(); ++i) {
    char c = layout[i];
    if (c == '%' && i + 1 < layout.size()) {
      if (layout[i + 1] == 's') {
        // The value goes straight to the output and is not scanned again, so a %s inside model
        // text or generated code stays as it is.
        if (next != values.end()) out.append(*next++);
        ++i;
        continue;
      }
      if (layout[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::optional<std::string> writeGoFile(const std::string& file, std::string_view layout,
                                       std::initializer_list<std::string_view> values, bool go_conventions) {
  if (go_conventions && layout == kFileLayout) layout = kGoFileLayout;
  std::string formatted =
      util::GoFmt(FillLayout(layout, values), gofmt::FormatOptions{.canonical_doc_comments = go_conventions});
  return util::WriteFileAtomic(file, formatted, 0664);
}

std::optional<std::string> emitGoFile(generateInfo& job, const std::string& file, std::string_view layout,
                                      std::initializer_list<std::string_view> values) {
  if (job.GoConventions && layout == kFileLayout) layout = kGoFileLayout;
  std::string formatted =
      util::GoFmt(FillLayout(layout, values), gofmt::FormatOptions{.canonical_doc_comments = job.GoConventions});
  // Recorded before the comparison or the write, in checking runs too; otherwise pruneStale would
  // take a file just produced for a stale one.
  job.Written.push_back(file);
  if (job.Check) {
    if (!sameOnDisk(file, formatted)) job.Check->Add(file);
    // A difference is a finding on the list, not an error, so the task goes on to its next file.
    return std::nullopt;
  }
  return util::WriteFileAtomic(file, formatted, 0664);
}

bool IsPackageName(std::string_view name) { return name != "_" && util::IsGoIdentifier(name); }

// Uses lstat, so a symbolic link does not count even when it points to a generated file. The whole
// first line must equal a banner; one that merely begins with it does not match.
bool IsGeneratedFile(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  std::string first;
  if (!in || !std::getline(in, first)) return false;
  return std::find(std::begin(kBanners), std::end(kBanners), first) != std::end(kBanners);
}

void Must(const std::optional<std::string>& err) {
  if (err) throw util::Failure(*err);
}

std::optional<std::string> writeAPIFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName();
  const std::string comment =
      FillLayout("\n// Package %s provides a client for %s.", {pkg, api::commentContinuation(job->Metadata.ServiceFullName)});
  const std::string body = code.API(*job);
  try {
    return emitGoFile(job, util::JoinPath(job.PackageDir, "api.go"), kFileLayout, {comment, pkg, body});
  } catch (const util::Failure&) {
    // The declarations are formatted with the file; a declaration that does
    // not format alone is the failure to report, with its shape.
    job->checkAPIDeclarations();
    // Reached only when no single declaration threw above; the failure of the whole file is then
    // the one reported.
    throw;
  }
}

std::optional<std::string> writeExamplesFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName() + "_test";
  const std::string body = code.Examples(*job);
  return emitGoFile(job, util::JoinPath(job.PackageDir, "examples_test.go"), kFileLayout, {"", pkg, body});
}

std::optional<std::string> writeServiceFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName();
  const std::string body = code.Service(*job);
  return emitGoFile(job, util::JoinPath(job.PackageDir, "service.go"), kFileLayout, {"", pkg, body});
}

std::optional<std::string> writeInterfaceFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->InterfacePackageName();
  const std::string comment =
      FillLayout("\n// Package %s provides an interface for the %s.", {pkg, api::commentContinuation(job->Metadata.ServiceFullName)});
  const std::string body = code.Interface(*job);
  const std::string file = util::JoinPath(util::JoinPath(job.PackageDir, pkg), "interface.go");
  return emitGoFile(job, file, kFileLayout, {comment, pkg, body});
}

std::optional<std::string> writeWaitersFile(generateInfo& job, const FileCode& code) {
  // Returning before emitGoFile leaves waiters.go out of Written, so pruning removes one left from
  // a time when the model had waiters.
  if (job->Waiters.empty()) return std::nullopt;
  const std::string pkg = job->PackageName();
  const std::string body = code.Waiters(*job);
  return emitGoFile(job, util::JoinPath(job.PackageDir, "waiters.go"), kFileLayout, {"", pkg, body});
}

bool writeServiceFiles(std::unique_ptr<generateInfo> job, const std::string& filename, const FileCode& code) {
  // Threads may run several tasks, and a name left by an earlier one would be blamed for a failure
  // that comes before the first file.
  t_currentFile = nullptr;
  bool ok = false;
  try {
    api::API& model = **job;
    const std::string pkg = model.PackageName();
    if (!IsPackageName(pkg)) {
      throw util::Failure("package name " + util::GoQuote(pkg) + " is not a Go identifier");
    }
    // Asked to stop (SIGTERM, SIGINT): no new file is started; the one being
    // written is finished. A checking run keeps standard output for the paths
    // it lists.
    if (!StopSignal()) {
      const std::string progress = FillLayout("Generating %s (%s)...\n", {pkg, model.Metadata.APIVersion});
      job->Check ? PrintError(progress) : Print(progress);
    }
    // The file's frame covers its rendering, formatting and writing.
    auto row = [&](const char* name, auto write) {
      if (StopSignal()) return false;
      CurrentFile frame(name);
      Must(write(*job, code));
      return true;
    };
    // The && chain fixes the order and ends at the first row that sees a stop request; a failure
    // leaves it by exception instead.
    const bool complete = row("api.go", writeAPIFile) && row("examples_test.go", writeExamplesFile) &&
                          row("service.go", writeServiceFile) && row("interface.go", writeInterfaceFile) &&
                          row("waiters.go", writeWaitersFile);
    // After a stop, Written lacks the files not reached, and pruning would delete their good
    // copies from an earlier run.
    if (complete && job->Prune) pruneStale(*job);
    // Also reached after a stop: true means that nothing failed, not that the package is complete.
    ok = true;
  } catch (const util::Failure& f) {
    report(filename, f.what(), f.trace());
  } catch (const std::exception& e) {
    // Not raised through the model's failure type (out of memory, a library
    // error): the frames are gone, but the file being worked on is known.
    report(filename, e.what(), currentFileTrace());
  } catch (...) {
    report(filename, "unknown failure", currentFileTrace());
  }
  t_currentFile = nullptr;
  job.reset();  // the model goes with its task
  return ok;
}

}  // namespace smelter::cli
