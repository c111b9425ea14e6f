// Every name a generated file declares is one its context checks: a
// declaration added to a template without its name in the checked table
// would escape the clash check, and such a package could fail to compile.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "private/gofmt/ast.h"
#include "private/gofmt/parser.h"
#include "private/model/api/api.h"
#include "private/model/gen/declared_names.h"
#include "private/model/gen/package.h"

namespace smelter::gen {
namespace {

namespace fs = std::filesystem;
using gofmt::As;

// The names a parsed file declares that its context's names must hold.
struct FileDeclarations {
  std::vector<std::string> package;        // types, constants, variables and functions
  std::vector<std::string> clientMembers;  // fields and methods of the client type
  std::vector<std::string> interfaceMethods;
};

// The type a receiver names, without its pointer.
std::string ReceiverType(const gofmt::FuncDecl& f) {
  const gofmt::Expr* t = f.recv->list.front()->type;
  if (const auto* star = As<gofmt::StarExpr>(t)) t = star->x;
  const auto* id = As<gofmt::Ident>(t);
  return id != nullptr ? std::string(id->name) : std::string();
}

// The names of the fields of a struct or the methods of an interface; an
// embedded field is named after its type.
void FieldNames(const gofmt::FieldList& fields, std::vector<std::string>& out) {
  for (const gofmt::Field* field : fields.list) {
    for (const gofmt::Ident* name : field->names) out.emplace_back(name->name);
    if (!field->names.empty()) continue;
    const gofmt::Expr* t = field->type;
    if (const auto* star = As<gofmt::StarExpr>(t)) t = star->x;
    if (const auto* sel = As<gofmt::SelectorExpr>(t)) t = sel->sel;
    if (const auto* id = As<gofmt::Ident>(t)) out.emplace_back(id->name);
  }
}

FileDeclarations Declarations(const std::string& text, const std::string& client, const std::string& iface) {
  gofmt::ParseResult parsed = gofmt::ParseFile(text);
  EXPECT_TRUE(parsed.Ok()) << parsed.error;
  FileDeclarations out;
  if (!parsed.Ok()) return out;
  for (const gofmt::Decl* d : parsed.file->decls) {
    if (const auto* f = As<gofmt::FuncDecl>(d)) {
      if (f->recv == nullptr) {
        out.package.emplace_back(f->name->name);
      } else if (ReceiverType(*f) == client) {
        out.clientMembers.emplace_back(f->name->name);
      }
      continue;
    }
    const auto* g = As<gofmt::GenDecl>(d);
    if (g == nullptr) continue;
    for (const gofmt::Entry* e : g->entries) {
      if (const auto* v = As<gofmt::ValueEntry>(e)) {
        for (const gofmt::Ident* name : v->names) {
          if (name->name != "_") out.package.emplace_back(name->name);
        }
      } else if (const auto* t = As<gofmt::TypeEntry>(e)) {
        out.package.emplace_back(t->name->name);
        if (t->name->name == client) {
          if (const auto* st = As<gofmt::StructType>(t->type)) FieldNames(*st->fields, out.clientMembers);
        }
        if (t->name->name == iface) {
          if (const auto* it = As<gofmt::InterfaceType>(t->type)) FieldNames(*it->methods, out.interfaceMethods);
        }
      }
    }
  }
  return out;
}

std::vector<fs::path> SampleModels() {
  std::vector<fs::path> out;
  for (const char* dir : {"models/apis", "tests/fixtures/models"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SMELTER_SOURCE_DIR) / dir)) {
      if (e.path().filename() == "api-2.json") out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DeclaredNames, EveryNameAGeneratedFileDeclaresIsChecked) {
  size_t packages = 0;
  for (const fs::path& model : SampleModels()) {
    SCOPED_TRACE(model.string());
    api::API a;
    a.Attach(model.string());
    const fs::path dir = model.parent_path();
    if (fs::exists(dir / "paginators-1.json")) a.AttachPaginators((dir / "paginators-1.json").string());
    if (fs::exists(dir / "docs-2.json")) a.AttachDocs((dir / "docs-2.json").string());
    if (fs::exists(dir / "waiters-2.json")) a.AttachWaiters((dir / "waiters-2.json").string());
    a.Setup();
    if (!IsPackageName(a.PackageName())) continue;
    const Package package = RenderPackage(a, PackageOptions{}, [] { return false; });
    bool rendered = true;
    for (const RenderedFile& f : package.files) rendered = rendered && f.state != RenderedFile::State::kFailed;
    if (!rendered) continue;  // a model the checks refuse

    // What the context of the API file checks covers the whole package.
    const std::vector<api::Operation*> operations = a.OperationList();
    const std::vector<api::Shape*> shapes = a.ShapeList();
    DeclaredNames checked(a);
    checked.Check(APIFileNames{operations, shapes});
    DeclaredNames checkedInterface(a);
    checkedInterface.Check(InterfaceFileNames{operations});
    const std::string client = a.StructName();
    const std::string iface = InterfaceTypeName(a);
    for (const RenderedFile& f : package.files) {
      if (f.state != RenderedFile::State::kRendered || f.name == "examples_test.go") continue;
      SCOPED_TRACE(f.name);
      const FileDeclarations d = Declarations(f.text, client, iface);
      if (f.package == FilePackage::kInterface) {
        EXPECT_EQ(d.package, std::vector<std::string>{iface});
        for (const std::string& name : d.interfaceMethods)
          EXPECT_TRUE(checkedInterface.InterfaceMethods().Has(name)) << name;
        continue;
      }
      for (const std::string& name : d.package) EXPECT_TRUE(checked.Package().Has(name)) << name;
      for (const std::string& name : d.clientMembers) EXPECT_TRUE(checked.ClientMethods().Has(name)) << name;
    }
    ++packages;
  }
  EXPECT_GE(packages, 8u);
}

}  // namespace
}  // namespace smelter::gen
