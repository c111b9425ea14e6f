#include "private/model/gen/package.h"

#include <iterator>
#include <string>

#include "private/goapi/listing.h"
#include "private/model/api/render_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/gofmt.h"
#include "private/util/goquote.h"
#include "private/util/parallel.h"

namespace smelter::gen {
namespace {

// When a package has a file.
enum class FileWhen {
  kAlways,
  kWithWaiters,  // only a service with waiters
};

// One file of a service package: its name, its generator, its package, what
// its package comment says before the service's name (no comment when
// empty), when the package has it, and what finds the failing part when the
// whole file does not format (null: the file's own failure is the one to
// report). The files are written in this order.
struct PackageFile {
  std::string_view name;
  std::string (*code)(const API&);
  FilePackage package;
  std::string_view comment;
  FileWhen when;
  void (*findFormatFailure)(const API&);
};

// The API file's declarations are formatted with the file; a declaration
// that does not format alone is the failure to report, with its shape.
constexpr PackageFile kPackageFiles[] = {
    {"api.go", APIGoCodeUnformatted, FilePackage::kService, "provides a client for", FileWhen::kAlways,
     CheckAPIDeclarations},
    {"examples_test.go", ExampleGoCode, FilePackage::kServiceTest, "", FileWhen::kAlways, nullptr},
    {"service.go", ServiceGoCode, FilePackage::kService, "", FileWhen::kAlways, nullptr},
    {"interface.go", InterfaceGoCode, FilePackage::kInterface, "provides an interface for the", FileWhen::kAlways,
     nullptr},
    {"waiters.go", WaitersGoCode, FilePackage::kService, "", FileWhen::kWithWaiters, nullptr},
};

std::string PackageOf(const PackageId& id, FilePackage package) {
  switch (package) {
    case FilePackage::kService: return id.name;
    case FilePackage::kServiceTest: return id.name + "_test";
    case FilePackage::kInterface: return id.interfaceName;
  }
  return "";
}

// The source formatted; when the package follows the Go conventions, doc
// comments in canonical form and the code simplified as gofmt -s does. With
// `features`, the trees laid out are listed into it.
std::string FormatGoFile(bool goConventions, std::string_view source, goapi::TreeFeatures* features) {
  gofmt::FormatOptions options{.canonical_doc_comments = goConventions, .simplify = goConventions};
  if (features != nullptr) options.tree_observer = features->Observer();
  return util::GoFmt(source, options);
}

// Renders and formats one file of the package; what either raises is
// kept, not thrown. The file's frame covers both, so a failure carries it.
RenderedFile RenderPackageFile(const API& model, const PackageId& id, const PackageOptions& opts,
                               const PackageFile& file, const std::function<bool()>& stop) {
  const bool goConventions = opts.goConventions;
  RenderedFile out;
  out.name = file.name;
  out.package = file.package;
  if (file.when == FileWhen::kWithWaiters && model.Waiters.empty()) return out;
  if (stop()) {
    out.state = RenderedFile::State::kStopped;
    return out;
  }
  try {
    util::TraceFrame frame{std::string(file.name)};
    const std::string pkg = PackageOf(id, file.package);
    std::string comment;
    if (!file.comment.empty()) {
      comment = "\n// Package " + pkg + " " + std::string(file.comment) + " " +
                api::CommentContinuation(model.Metadata.ServiceFullName) + ".";
    }
    const std::string dir = file.package == FilePackage::kInterface ? util::JoinPath(id.dir, pkg) : id.dir;
    out.path = util::JoinPath(dir, file.name);
    const std::string source = GoFileSource(comment, pkg, file.code(model), goConventions);
    std::optional<goapi::TreeFeatures> features;
    if (opts.listAPI && file.package != FilePackage::kServiceTest) features.emplace(ImportPathOf(id, file.package));
    try {
      out.text = FormatGoFile(goConventions, source, features ? &*features : nullptr);
    } catch (const util::Failure&) {
      if (file.findFormatFailure != nullptr)
        file.findFormatFailure(model);  // raises the part's failure, if a part fails alone
      throw;
    }
    if (features) out.listing = features->Take();
    out.state = RenderedFile::State::kRendered;
  } catch (...) {
    out.state = RenderedFile::State::kFailed;
    out.failure = std::current_exception();
  }
  return out;
}

}  // namespace

const std::vector<std::string_view>& PackageFileNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> out;
    for (const PackageFile& file : kPackageFiles) out.push_back(file.name);
    return out;
  }();
  return names;
}

PackageId IdentifyPackage(const API& model, const PackageOptions& opts) {
  PackageId id;
  id.name = model.PackageName();
  id.interfaceName = model.InterfacePackageName();
  id.version = model.Metadata.APIVersion;
  id.dir = util::JoinPath(opts.root, id.name);
  return id;
}

Package RenderPackage(const API& model, const PackageOptions& opts, const std::function<bool()>& stop) {
  Package out;
  out.id = IdentifyPackage(model, opts);
  out.files.resize(std::size(kPackageFiles));
  util::ParallelFor(out.files.size(),
                    [&](size_t i) { out.files[i] = RenderPackageFile(model, out.id, opts, kPackageFiles[i], stop); });
  return out;
}

std::string GoFileSource(std::string_view comment, std::string_view pkg, std::string code, bool goConventions) {
  const std::string_view banner = kBanners[goConventions ? 1 : 0];
  std::string head;
  head.reserve(banner.size() + comment.size() + pkg.size() + 16);
  head += banner;
  head += '\n';
  head += comment;
  head += "\npackage ";
  head += pkg;
  head += "\n\n";
  code.insert(0, head);
  code += '\n';
  return code;
}

std::string ImportPathOf(const PackageId& id, FilePackage package) {
  std::string path(api::kSDKRootPath);
  path += "/service/";
  path += id.name;
  if (package == FilePackage::kInterface) {
    path += '/';
    path += id.interfaceName;
  }
  return path;
}

bool IsPackageName(std::string_view name) { return name != "_" && util::IsGoIdentifier(name); }

}  // namespace smelter::gen
