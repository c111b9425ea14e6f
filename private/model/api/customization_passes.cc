// Per-service customizations: model changes that the definition files of
// three services do not express.
#include <functional>
#include <map>
#include <set>

#include "private/model/api/api.h"
#include "private/model/api/vet.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"
#include "private/util/goquote.h"

namespace smelter::api {
namespace {

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  std::string out;
  size_t start = 0;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, start)) {
    out.append(s, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  out.append(s, start, std::string::npos);
  return out;
}

}  // namespace

void API::CustomizationPasses() {
  const std::map<std::string, std::function<void(API&)>> svcCustomizations = {
      {"kesto", KestoCustomizations},
      {"nimbrel", NimbrelCustomizations},
      {"tabulonstreams", TabulonstreamsCustomizations},
  };
  auto c = svcCustomizations.find(PackageName());
  if (c != svcCustomizations.end()) c->second(*this);
}

Shape* API::AdoptShape(std::unique_ptr<Shape> shape) { return KeepRetired(std::move(shape)); }

// Object storage: no ContentMD5 members, and the Expires member of output
// structures is a plain string.
void KestoCustomizations(API& a) {
  // The string copy of the Expires shape, shared by every member it replaces.
  Shape* strExpires = nullptr;
  // The references that leave each shape's back-references, taken out in one
  // sweep per shape at the end (one search per reference would cost the
  // length of the list each time).
  std::map<Shape*, std::set<const ShapeRef*>> leaving;
  for (const auto& [name, shape] : a.Shapes) {
    auto md5 = shape->MemberRefs.find("ContentMD5");
    if (md5 != shape->MemberRefs.end()) {
      // The shape it named still lists it among its back-references.
      a.RetireRef(std::move(md5->second));
      shape->MemberRefs.erase(md5);
    }

    if (!name.ends_with("Output")) continue;
    auto expires = shape->MemberRefs.find("Expires");
    if (expires == shape->MemberRefs.end()) continue;
    ShapeRef* ref = expires->second.get();
    if (ref->Shape == nullptr) continue;  // names no shape of the model: left as it is
    if (strExpires == nullptr) {
      std::unique_ptr<Shape> copy = ref->Shape->Clone();
      copy->Type = "string";
      copy->refs.clear();
      strExpires = a.AdoptShape(std::move(copy));
    }
    leaving[ref->Shape].insert(ref);
    ref->Shape = strExpires;
    strExpires->refs.push_back(ref);
  }
  for (auto& [shape, refs] : leaving) shape->RemoveRefs(refs);
}

// Content delivery: every MaxItems member is an Integer.
void NimbrelCustomizations(API& a) {
  auto integer = a.Shapes.find("Integer");
  Shape* target = integer == a.Shapes.end() ? nullptr : integer->second.get();
  for (const auto& [name, shape] : a.Shapes) {
    auto maxItems = shape->MemberRefs.find("MaxItems");
    if (maxItems == shape->MemberRefs.end()) continue;
    maxItems->second->ShapeName = "Integer";
    maxItems->second->Shape = target;
  }
}

// The table database's stream service uses the table database's types: every
// shape that the sibling model also has is declared by the sibling package.
void TabulonstreamsCustomizations(API& a) {
  std::string file = util::JoinPath(ReplaceAll(a.path, "streams.tabulon", "tabulon"), "api-2.json");
  auto dbAPI = std::make_unique<API>();
  dbAPI->Attach(file);
  // Where the path does not name the stream service, the "sibling" is this
  // service again, whose set-up would load it once more without end.
  if (dbAPI->PackageName() == a.PackageName()) {
    throw util::Failure("the sibling definition " + util::MessageText(file) + " of " +
                        util::MessageText(a.PackageName()) + " is the service itself");
  }
  dbAPI->Setup();
  const std::string pkg = std::string(kSDKRootPath) + "/service/tabulon";
  for (const auto& [name, shape] : a.Shapes) {
    if (dbAPI->Shapes.count(name)) shape->resolvePkg = pkg;
  }
  // The checks compare the structures with the sibling's, which is not
  // loaded again for them.
  if (a.vet != nullptr) {
    for (const auto& [name, shape] : dbAPI->Shapes) {
      if (shape) a.vet->siblingMembers[name] = shape->MemberNames();
    }
  }
}

}  // namespace smelter::api
