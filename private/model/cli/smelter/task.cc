#include "private/model/cli/smelter/task.h"

#include <exception>
#include <vector>

#include "private/model/cli/smelter/messages.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"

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
    t_currentFile = name;
  }
  ~CurrentFile() {
    if (std::uncaught_exceptions() == unwinding_) t_currentFile = previous_;
  }

 private:
  util::TraceFrame frame_;
  const char* previous_;
  int unwinding_;
};

std::vector<std::string> CurrentFileTrace() {
  if (t_currentFile == nullptr) return {};
  return {t_currentFile};
}

void Report(const std::string& filename, std::string_view text, const std::vector<std::string>& trace) {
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
      [](api::API& a) { return a.APIGoCode(); },
      [](api::API& a) { return a.ExampleGoCode(); },
      [](api::API& a) { return a.ServiceGoCode(); },
      [](api::API& a) { return a.InterfaceGoCode(); },
      [](api::API& a) { return a.WaitersGoCode(); },
  };
  return code;
}

std::string FillLayout(std::string_view layout, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < layout.size(); ++i) {
    char c = layout[i];
    if (c == '%' && i + 1 < layout.size()) {
      if (layout[i + 1] == 's') {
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

void Must(const std::optional<std::string>& err) {
  if (err) throw util::Failure(*err);
}

std::optional<std::string> writeAPIFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName();
  const std::string comment =
      FillLayout("\n// Package %s provides a client for %s.", {pkg, job->Metadata.ServiceFullName});
  const std::string body = code.API(*job);
  return writeGoFile(util::JoinPath(job.PackageDir, "api.go"), kFileLayout, {comment, pkg, body}, job.GoConventions);
}

std::optional<std::string> writeExamplesFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName() + "_test";
  const std::string body = code.Examples(*job);
  return writeGoFile(util::JoinPath(job.PackageDir, "examples_test.go"), kFileLayout, {"", pkg, body}, job.GoConventions);
}

std::optional<std::string> writeServiceFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->PackageName();
  const std::string body = code.Service(*job);
  return writeGoFile(util::JoinPath(job.PackageDir, "service.go"), kFileLayout, {"", pkg, body}, job.GoConventions);
}

std::optional<std::string> writeInterfaceFile(generateInfo& job, const FileCode& code) {
  const std::string pkg = job->InterfacePackageName();
  const std::string comment =
      FillLayout("\n// Package %s provides an interface for the %s.", {pkg, job->Metadata.ServiceFullName});
  const std::string body = code.Interface(*job);
  const std::string file = util::JoinPath(util::JoinPath(job.PackageDir, pkg), "interface.go");
  return writeGoFile(file, kFileLayout, {comment, pkg, body}, job.GoConventions);
}

std::optional<std::string> writeWaitersFile(generateInfo& job, const FileCode& code) {
  if (job->Waiters.empty()) return std::nullopt;
  const std::string pkg = job->PackageName();
  const std::string body = code.Waiters(*job);
  return writeGoFile(util::JoinPath(job.PackageDir, "waiters.go"), kFileLayout, {"", pkg, body}, job.GoConventions);
}

void writeServiceFiles(std::unique_ptr<generateInfo> job, const std::string& filename, const FileCode& code) {
  t_currentFile = nullptr;
  try {
    api::API& model = **job;
    Print(FillLayout("Generating %s (%s)...\n", {model.PackageName(), model.Metadata.APIVersion}));
    // The file's frame covers its rendering, formatting and writing.
    auto row = [&](const char* name, auto write) {
      CurrentFile frame(name);
      Must(write(*job, code));
    };
    row("api.go", writeAPIFile);
    row("examples_test.go", writeExamplesFile);
    row("service.go", writeServiceFile);
    row("interface.go", writeInterfaceFile);
    row("waiters.go", writeWaitersFile);
  } catch (const util::Failure& f) {
    Report(filename, f.what(), f.trace());
  } catch (const std::exception& e) {
    // Not raised through the model's failure type (out of memory, a library
    // error): the frames are gone, but the file being worked on is known.
    Report(filename, e.what(), CurrentFileTrace());
  } catch (...) {
    Report(filename, "unknown failure", CurrentFileTrace());
  }
  t_currentFile = nullptr;
  job.reset();  // the model goes with its task
}

}  // namespace smelter::cli
