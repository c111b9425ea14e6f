// Shape bookkeeping: copies, renames, back-references, members.
#include <algorithm>
#include <set>

#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::unique_ptr<Shape> Shape::Clone() const {
  auto c = std::make_unique<Shape>();
  c->API = API;
  c->ShapeName = ShapeName;
  c->Documentation = Documentation;
  for (const auto& [name, ref] : MemberRefs) {
    c->MemberRefs[name] = ref ? std::make_unique<ShapeRef>(*ref) : nullptr;
  }
  c->MemberRef = MemberRef;
  c->KeyRef = KeyRef;
  c->ValueRef = ValueRef;
  c->Required = Required;
  c->Payload = Payload;
  c->Type = Type;
  c->Exception = Exception;
  c->Enum = Enum;
  c->EnumConsts = EnumConsts;
  c->Flattened = Flattened;
  c->Streaming = Streaming;
  c->Location = Location;
  c->LocationName = LocationName;
  c->XMLNamespace = XMLNamespace;
  c->Min = Min;
  c->Max = Max;
  c->NameAt = NameAt;
  c->TypeAt = TypeAt;
  c->EnumAt = EnumAt;
  c->refs = refs;
  c->resolvePkg = resolvePkg;
  return c;
}

void Shape::Rename(const std::string& newName) {
  for (ShapeRef* r : refs) r->ShapeName = newName;
  if (API != nullptr) {
    // Ownership is taken out first, so that retiring the old name cannot take this shape along.
    std::unique_ptr<Shape> self = API->ReleaseShape(this);
    // Whatever else sits under the old name leaves the table too.
    API->RetireShape(ShapeName);
    if (self) API->RegisterShape(newName, std::move(self));
  }
  // Set last, because RetireShape above still needs the old name.
  ShapeName = newName;
}

void Shape::RemoveRef(const ShapeRef* ref) {
  // Drops the first match only; an absent reference changes nothing.
  auto it = std::find(refs.begin(), refs.end(), ref);
  if (it != refs.end()) refs.erase(it);
}

void Shape::RemoveRefs(const std::set<const ShapeRef*>& gone) {
  if (gone.empty()) return;
  // As RemoveRef does, only the first entry of a record listed twice goes.
  std::set<const ShapeRef*> left = gone;
  std::erase_if(refs, [&](const ShapeRef* r) { return left.erase(r) != 0; });
}

std::vector<std::string> Shape::MemberNames() const {
  std::vector<std::string> names;
  names.reserve(MemberRefs.size());
  for (const auto& [name, ref] : MemberRefs) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string ShapeRef::Docstring() const {
  // The reference's own text wins; an unlinked reference without one gives the empty string.
  if (!Documentation.empty() || Shape == nullptr) return Documentation;
  return Shape->Documentation;
}

bool Shape::IsRequired(std::string_view member) const {
  return std::find(Required.begin(), Required.end(), member) != Required.end();
}

}  // namespace smelter::api
