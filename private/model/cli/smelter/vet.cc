#include "private/model/cli/smelter/vet.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "private/model/api/api.h"
#include "private/model/cli/smelter/discovery.h"
#include "private/model/cli/smelter/loader.h"
#include "private/model/cli/smelter/messages.h"
#include "private/model/cli/smelter/signals.h"
#include "private/model/gen/package.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"
#include "private/util/unicode_class.h"

namespace smelter::cli {
namespace {

using api::Diagnostic;
using api::Severity;

// "<path>:<line>:<column>" split; false when it has no such form.
bool SplitLocation(const std::string& at, std::string* file, size_t* line, size_t* column) {
  const size_t c2 = at.rfind(':');
  if (c2 == std::string::npos || c2 == 0) return false;
  const size_t c1 = at.rfind(':', c2 - 1);
  if (c1 == std::string::npos) return false;
  auto number = [](std::string_view s, size_t* out) {
    if (s.empty() || s.size() > 18) return false;
    size_t v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<size_t>(c - '0');
    }
    *out = v;
    return true;
  };
  if (!number(std::string_view(at).substr(c1 + 1, c2 - c1 - 1), line) ||
      !number(std::string_view(at).substr(c2 + 1), column)) {
    return false;
  }
  *file = at.substr(0, c1);
  return true;
}

// A failure as findings: one error at each position it carries (none: at
// the model file, without a position). A reason that begins with the file
// it is about ("<path>: ...", "<path>:<line>:<column>: ...") loses that
// beginning, which the finding tells.
void AddFailure(std::vector<Diagnostic>& out, const std::string& modelFile, std::string what,
                const std::vector<std::string>& trace, const char* rule) {
  std::vector<std::string> at = util::TraceLocations(trace);
  Diagnostic d;
  d.file = modelFile;
  d.severity = Severity::kError;
  d.rule = rule;
  if (at.empty()) {
    // A syntax error: "<path>:<line>:<column>: <reason>".
    const size_t colon = what.find(": ");
    std::string file;
    size_t line = 0, column = 0;
    if (colon != std::string::npos && SplitLocation(what.substr(0, colon), &file, &line, &column)) {
      d.file = file;
      d.line = line;
      d.column = column;
      d.message = what.substr(colon + 2);
      out.push_back(d);
      return;
    }
  }
  for (const std::string& a : at) {
    Diagnostic e = d;
    if (!SplitLocation(a, &e.file, &e.line, &e.column)) continue;
    e.message = what;
    if (e.message.compare(0, e.file.size() + 2, e.file + ": ") == 0) e.message.erase(0, e.file.size() + 2);
    out.push_back(std::move(e));
  }
  if (at.empty()) {
    d.message = std::move(what);
    out.push_back(std::move(d));
  }
}

void AddException(std::vector<Diagnostic>& out, const std::string& modelFile, std::exception_ptr e, const char* rule) {
  try {
    std::rethrow_exception(e);
  } catch (const util::Failure& f) {
    AddFailure(out, modelFile, f.what(), f.Trace(), rule);
  } catch (const std::exception& x) {
    AddFailure(out, modelFile, x.what(), {}, rule);
  } catch (...) {
    AddFailure(out, modelFile, "unknown failure", {}, rule);
  }
}

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      size_t n = 1;
      if (util::DecodeRune(s, i, &n) < 0) {
        out += "\\ufffd";
      } else {
        out.append(s, i, n);
      }
      i += n;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}

// The escapes of a workflow command: in the message %, CR and LF; in a
// property also the colon and the comma.
std::string GithubEscape(std::string_view s, bool property) {
  std::string out;
  for (char c : s) {
    if (c == '%') {
      out += "%25";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else if (property && c == ':') {
      out += "%3A";
    } else if (property && c == ',') {
      out += "%2C";
    } else {
      out += c;
    }
  }
  return out;
}

// Where a shape is written: its key, or, for an input or output structure
// the system made, the key of its operation.
util::SourcePos ShapeAt(const api::API& a, const api::Shape& s) {
  if (s.NameAt) return s.NameAt;
  for (const auto& [name, op] : a.Operations) {
    if (op && (op->InputRef.Shape == &s || op->OutputRef.Shape == &s)) return op->NameAt;
  }
  return {};
}

// An operation whose input reaches a structure that another package declares.
void VetSiblingInput(const api::Operation& op, const std::string& file, std::vector<Diagnostic>& out) {
  std::vector<const api::Shape*> todo = {op.InputRef.Shape};
  std::set<const api::Shape*> seen;
  while (!todo.empty()) {
    const api::Shape* s = todo.back();
    todo.pop_back();
    if (s == nullptr || !seen.insert(s).second) continue;
    if (s->Type == "structure" && !s->resolvePkg.empty()) {
      out.push_back(api::MakeDiagnostic(op.NameAt, file, Severity::kWarning, "sibling-input",
                                        "the input of operation " + util::GoQuote(op.ExportedName) +
                                            " reaches structure " + util::GoQuote(s->ShapeName) + ", which " +
                                            s->resolvePkg + " declares"));
    }
    for (const auto& [m, ref] : s->MemberRefs) {
      if (ref) todo.push_back(ref->Shape);
    }
    todo.push_back(s->MemberRef.Shape);
    todo.push_back(s->ValueRef.Shape);
  }
}

// Shapes another package declares (see the customizations): a structure
// whose members differ from that package's, and an operation whose input
// reaches such a structure.
void VetDeclaredElsewhere(const api::API& a, std::vector<Diagnostic>& out) {
  std::vector<const api::Shape*> elsewhere;
  for (const auto& [name, s] : a.Shapes) {
    if (s && !s->resolvePkg.empty()) elsewhere.push_back(s.get());
  }
  if (elsewhere.empty()) return;
  const std::string file = util::JoinPath(a.path, "api-2.json");
  // The declaring model's structures, as the customization read them.
  const auto& theirs = a.vet->siblingMembers;
  for (const api::Shape* s : elsewhere) {
    auto other = theirs.find(s->ShapeName);
    if (s->Type != "structure" || other == theirs.end()) continue;
    if (other->second == s->MemberNames()) continue;
    out.push_back(api::MakeDiagnostic(ShapeAt(a, *s), file, Severity::kWarning, "sibling-shape",
                                      "structure " + util::GoQuote(s->ShapeName) +
                                          " has other members than the one of " + s->resolvePkg +
                                          ", which the package uses"));
  }
  for (const auto& [name, op] : a.Operations) {
    if (op && op->InputRef.Shape != nullptr) VetSiblingInput(*op, file, out);
  }
}

// The rendering of a loaded model's package: each file's failure a finding.
void VetRendering(const api::API& a, const std::string& modelFile, const RunConfig& config,
                  std::vector<Diagnostic>& out) {
  const std::string pkg = a.PackageName();
  if (!gen::IsPackageName(pkg)) {
    AddFailure(out, modelFile, "package name " + util::GoQuote(pkg) + " is not a Go identifier", {}, "generate");
    return;
  }
  // Of the files that fail at one value, the first in the package's order
  // tells it, as the run would.
  std::vector<Diagnostic> files;
  for (gen::RenderedFile& f : gen::RenderPackage(a, config.PackageOptions(), [] { return StopSignal() != 0; }).files) {
    if (f.state == gen::RenderedFile::State::kFailed) AddException(files, modelFile, f.failure, "generate");
  }
  std::set<std::tuple<std::string, size_t, size_t>> told;
  for (Diagnostic& d : files) {
    if (told.emplace(d.file, d.line, d.column).second || d.line == 0) out.push_back(std::move(d));
  }
}

}  // namespace

std::vector<Diagnostic> VetModel(const std::string& modelFile, const RunConfig& config, std::string* package) {
  std::vector<Diagnostic> out;
  api::VetRecord record;
  auto a = std::make_unique<api::API>();
  a->vet = &record;
  bool loaded = false;
  try {
    a->Attach(modelFile);
    const std::string pkg = a->PackageName();
    if (excludeServices.count(pkg)) {
      out.push_back(
          api::MakeDiagnostic({}, modelFile, Severity::kNote, "excluded-service",
                              "package " + util::GoQuote(pkg) + " is never generated; the run passes it over"));
      return out;
    }
    if (!config.Selects(pkg)) return out;
    if (package != nullptr) *package = pkg;
    // A status query that fails for another reason than a missing file is
    // a finding.
    AttachCompanions(*a, modelFile,
                     [&](std::string_view, const std::string& path, const std::string& err, bool missing) {
                       if (!missing) AddFailure(out, path, err, {}, "load");
                     });
    a->Setup();
    loaded = true;
  } catch (...) {
    // A model whose definition cannot be read names no package: SERVICES
    // cannot leave it out.
    AddException(out, modelFile, std::current_exception(), "load");
  }
  if (loaded) VetRendering(*a, modelFile, config, out);
  // The checks' own errors are for what the run did not reach; where the
  // run failed, its reason is the one told.
  std::set<std::tuple<std::string, size_t, size_t>> failed;
  for (const Diagnostic& d : out) failed.emplace(d.file, d.line, d.column);
  for (Diagnostic& d : api::VetDocuments(record)) {
    if (d.severity == Severity::kError && failed.count({d.file, d.line, d.column})) continue;
    out.push_back(std::move(d));
  }
  if (loaded) VetDeclaredElsewhere(*a, out);
  a.reset();
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::string FormatDiagnostic(const Diagnostic& d, const std::string& format) {
  const std::string severity = api::SeverityName(d.severity);
  if (format == "json") {
    return "{\"file\":" + JsonString(d.file) + ",\"line\":" + std::to_string(d.line) +
           ",\"column\":" + std::to_string(d.column) + ",\"severity\":" + JsonString(severity) +
           ",\"rule\":" + JsonString(d.rule) + ",\"message\":" + JsonString(d.message) + "}\n";
  }
  if (format == "github") {
    std::string out = "::" + (d.severity == Severity::kNote ? std::string("notice") : severity);
    out += " file=" + GithubEscape(d.file, true);
    if (d.line > 0) out += ",line=" + std::to_string(d.line) + ",col=" + std::to_string(d.column);
    out += ",title=" + GithubEscape(d.rule, true);
    out += "::" + GithubEscape(d.message, false) + "\n";
    return out;
  }
  std::string out = d.file;
  if (d.line > 0) out += ":" + std::to_string(d.line) + ":" + std::to_string(d.column);
  out += ": " + severity + ": ";
  // One finding, one line: a line break of model text is written escaped.
  for (char c : d.message) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out + " [" + d.rule + "]\n";
}

int RunVet(const std::vector<std::string>& paths, const RunConfig& config) {
  std::vector<std::vector<Diagnostic>> found(paths.size());
  std::vector<std::string> packages(paths.size());
  util::ParallelFor(paths.size(), [&](size_t i) {
    // A path left empty is an older version of a service given later.
    if (StopSignal() || paths[i].empty()) return;
    found[i] = VetModel(paths[i], config, &packages[i]);
  });
  if (int sig = StopSignal()) return 128 + sig;
  // Two service directories that name one package: the run generates the
  // first and skips the other.
  std::map<std::string, size_t> first;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (packages[i].empty()) continue;
    auto [it, fresh] = first.emplace(packages[i], i);
    if (fresh) continue;
    Diagnostic d;
    d.file = paths[i];
    d.severity = Severity::kWarning;
    d.rule = "duplicate-package";
    d.message = "package " + util::GoQuote(packages[i]) + " is generated from " + paths[it->second] +
                " already; this model is skipped";
    found[i].push_back(std::move(d));
  }
  std::vector<Diagnostic> all;
  for (auto& f : found) all.insert(all.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
  // Companion files of one model sort beside its definition.
  std::stable_sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  std::string text;
  bool bad = false;
  for (const Diagnostic& d : all) {
    text += FormatDiagnostic(d, config.options.Format);
    bad = bad || d.severity != Severity::kNote;
  }
  Print(text);
  return bad ? 1 : 0;
}

}  // namespace smelter::cli
