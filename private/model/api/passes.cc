// Normalisation passes: linking, renaming, input and output shapes, and the
// dropping of unreferenced shapes.
//
// Every pass walks its table in ascending key order over a snapshot taken
// before the walk, so each run gives the same model. An entry re-keyed during
// the walk is not met again under its new key: a snapshot entry is handled
// only while its key still holds the record it held when the walk began.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <re2/re2.h>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::api {
namespace {

template <typename T>
std::vector<std::pair<std::string, T*>> Snapshot(const std::map<std::string, std::unique_ptr<T>>& table) {
  std::vector<std::pair<std::string, T*>> out;
  out.reserve(table.size());
  for (const auto& [k, v] : table) {
    if (v) out.emplace_back(k, v.get());
  }
  return out;
}

// True while `key` still holds `rec` in the table.
template <typename T>
bool StillUnder(const std::map<std::string, std::unique_ptr<T>>& table, const std::string& key, const T* rec) {
  auto it = table.find(key);
  return it != table.end() && it->second.get() == rec;
}

// A set of records by address: open addressing in one table, so an insert
// allocates nothing but, now and then, a table twice as large.
class AddressSet {
 public:
  // Whether p was not in the set (it is now).
  bool Insert(const void* p) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    if (Place(p)) {
      ++count_;
      return true;
    }
    return false;
  }

 private:
  bool Place(const void* p) {
    const size_t mask = slots_.size() - 1;
    // The low bits of an address are the same for every record: mixed away.
    size_t at = (reinterpret_cast<uintptr_t>(p) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (slots_[at] != nullptr) {
      if (slots_[at] == p) return false;
      at = (at + 1) & mask;
    }
    slots_[at] = p;
    return true;
  }
  void Grow() {
    std::vector<const void*> old(std::max<size_t>(64, slots_.size() * 2), nullptr);
    old.swap(slots_);
    for (const void* p : old) {
      if (p != nullptr) Place(p);
    }
  }

  std::vector<const void*> slots_;
  size_t count_ = 0;
};

// Links references to their shapes and records the back-references, each
// reference record once however many paths lead to it. The shapes still to
// walk wait on a work list instead of the call stack, so a long chain of
// shapes costs no stack depth. A shape is walked once: walking it again
// would only link the same records to the same shapes.
struct ReferenceResolver {
  API& api;
  AddressSet visited;  // of ShapeRef
  AddressSet walked;   // of Shape
  std::vector<Shape*> pending;

  void Walk(Shape* shape) {
    if (walked.Insert(shape)) pending.push_back(shape);
  }

  void ResolveReference(ShapeRef* ref) {
    if (ref->ShapeName.empty()) return;
    auto it = api.Shapes.find(ref->ShapeName);
    if (it == api.Shapes.end() || !it->second) return;
    Shape* shape = it->second.get();
    ref->API = &api;
    ref->Shape = shape;
    if (!visited.Insert(ref)) return;
    shape->refs.push_back(ref);
    Walk(shape);
  }

  void ResolveShape(Shape* shape) {
    Walk(shape);
    Drain();
  }

  // Walks the references of every shape waiting on the work list.
  void Drain() {
    while (!pending.empty()) {
      Shape* s = pending.back();
      pending.pop_back();
      ResolveReference(&s->MemberRef);
      ResolveReference(&s->KeyRef);
      ResolveReference(&s->ValueRef);
      for (auto& [name, ref] : s->MemberRefs) {
        if (ref) ResolveReference(ref.get());
      }
    }
  }
};

// Re-keys every operation by `newName(key)` and sets its ExportedName. Two
// operations whose new names are the same leave one of them behind: the
// first such pair is recorded, named by their keys before the walk, and the
// package fails for it when it renders.
template <typename Fn>
void RenameOperations(API& api, Fn newName) {
  std::map<const Operation*, std::string> movedFrom;  // operations re-keyed by this walk
  for (const auto& [key, op] : Snapshot(api.Operations)) {
    if (!StillUnder(api.Operations, key, op)) continue;
    std::string n = newName(key);
    if (n != key) {
      auto taken = api.Operations.find(n);
      if (taken != api.Operations.end() && taken->second) {
        auto from = movedFrom.find(taken->second.get());
        const std::string& other = from == movedFrom.end() ? n : from->second;
        if (!api.nameClash) {
          api.nameClash =
              API::NameClash{Describe("operation", other) + " and " + Describe("operation", key) + " both declare " +
                                 API::ExportableName(n) + " in the methods of the client type " + api.StructName(),
                             "",
                             {taken->second->NameAt, op->NameAt}};
        }
      }
      api.RekeyOperation(key, n);
      movedFrom.emplace(op, key);
    }
    op->ExportedName = n;
  }
}

}  // namespace

void API::WriteShapeNames() {
  for (auto& [key, shape] : Shapes) {
    if (!shape) continue;
    shape->API = this;
    shape->ShapeName = key;
  }
}

void API::ResolveReferences() {
  ReferenceResolver r{*this, {}, {}, {}};
  for (const auto& [key, shape] : Snapshot(Shapes)) {
    if (shape) r.ResolveShape(shape);
  }
  for (auto& [key, op] : Operations) {
    if (!op) continue;
    op->API = this;
    r.ResolveReference(&op->InputRef);
    r.ResolveReference(&op->OutputRef);
    r.Drain();
  }
}

void API::FixStutterNames() {
  const std::string str = StructName();
  std::string head = str, tail;
  if (str.size() > 1) {
    head = str.substr(0, str.size() - 1);
    tail = str.substr(str.size() - 1);
  }
  const RE2 stutter("\\A(?i:" + head + ")" + tail);
  // The struct name is letters, digits and underscores, so on an ASCII name
  // the pattern is a prefix compared with ASCII case folding, then the last
  // letter exactly. Other names may hold characters that fold to ASCII ones
  // (the Kelvin sign, the long s): the pattern decides.
  auto foldsTo = [](char c, char want) {
    auto lower = [](char x) { return (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x; };
    return lower(c) == lower(want);
  };
  auto strip = [&](const std::string& name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
      std::string out = name;
      RE2::Replace(&out, stutter, "");
      return out;
    }
    if (name.size() < str.size() || name.compare(head.size(), tail.size(), tail) != 0 ||
        !std::equal(head.begin(), head.end(), name.begin(), foldsTo)) {
      return name;
    }
    return name.substr(str.size());
  };

  RenameOperations(*this, strip);
  for (const auto& [key, shape] : Snapshot(Shapes)) {
    if (!StillUnder(Shapes, key, shape)) continue;
    std::string n = strip(key);
    if (n != shape->ShapeName) shape->Rename(n);
  }
}

void API::RenameExportable() {
  RenameOperations(*this, [](const std::string& key) { return ExportableName(key); });

  for (const auto& [key, shape] : Snapshot(Shapes)) {
    if (!StillUnder(Shapes, key, shape)) continue;
    if (shape->Type == "string") continue;

    // Only a member whose exportable name differs, or is the reserved one,
    // has anything done to it.
    std::vector<std::pair<std::string, ShapeRef*>> members;
    for (const auto& [name, ref] : shape->MemberRefs) {
      const bool lower = !name.empty() && name[0] >= 'a' && name[0] <= 'z';
      if (lower || name == "SDKShapeTraits") members.emplace_back(name, ref.get());
    }
    for (const auto& [name, ref] : members) {
      auto it = shape->MemberRefs.find(name);
      if (it == shape->MemberRefs.end() || it->second.get() != ref) continue;
      std::string exp = ExportableName(name);
      if (exp != name) {
        if (shape->MemberRefs.count(exp) && !nameClash) {
          // One of the two fields vanishes from the structure.
          nameClash = NameClash{MemberOf(exp, *shape) + " and " + MemberOf(name, *shape) + " both declare " + exp +
                                    " in structure " + shape->ShapeName,
                                "shape " + shape->ShapeName,
                                {shape->MemberRefs[exp]->NameAt, ref->NameAt}};
        }
        std::unique_ptr<ShapeRef> owned = std::move(it->second);
        shape->MemberRefs.erase(it);
        auto& slot = shape->MemberRefs[exp];
        if (slot) RetireRef(std::move(slot));
        slot = std::move(owned);
        // A shape the model does not define has no location name.
        bool shapeHasLocation = ref && ref->Shape != nullptr && !ref->Shape->LocationName.empty();
        if (ref && ref->LocationName.empty() && !shapeHasLocation) ref->LocationName = name;
      }
      if (exp == "SDKShapeTraits") {
        util::TraceFrame frame("shape " + shape->ShapeName);
        throw util::Failure("Shape " + util::MessageText(shape->ShapeName) +
                            " uses reserved member name SDKShapeTraits")
            .At(ref ? ref->NameAt : util::SourcePos{});
      }
    }

    std::string n = ExportableName(key);
    if (n != shape->ShapeName) shape->Rename(n);
    shape->Payload = ExportableName(shape->Payload);
    for (auto& r : shape->Required) r = ExportableName(r);
  }

  for (auto& [key, shape] : Shapes) {
    if (!shape || shape->Type != "string" || shape->Enum.empty()) continue;
    // A shape whose name was stripped to nothing gives constants that are
    // just the suffixes.
    const std::string prefix = ExportableName(shape->ShapeName);
    std::vector<std::string> consts;
    consts.reserve(shape->Enum.size());
    for (size_t i = 0; i < shape->Enum.size(); ++i) consts.push_back(prefix + shape->EnumName(i));
    shape->EnumConsts = std::move(consts);
  }
}

void API::RenameToplevelShapes() {
  for (const auto& [key, op] : Snapshot(Operations)) {
    if (!op) continue;
    const std::string& exported = op->ExportedName;
    auto renameIO = [&](ShapeRef& ref, const char* suffix) {
      // A reference to a shape the model does not define is left alone.
      if (ref.ShapeName.empty() || ref.Shape == nullptr) return;
      std::string candidate = exported + suffix;
      if (ref.Shape->refs.size() == 1 && Shapes.find(candidate) == Shapes.end()) ref.Shape->Rename(candidate);
    };
    renameIO(op->InputRef, "Input");
    renameIO(op->OutputRef, "Output");
    op->InputRef.Payload = ExportableName(op->InputRef.Payload);
    op->OutputRef.Payload = ExportableName(op->OutputRef.Payload);
  }
}

void API::UpdateTopLevelShapeReferences() {
  for (auto& [key, op] : Operations) {
    if (!op) continue;
    const ShapeRef& in = op->InputRef;
    Shape* s = in.Shape;
    if (s == nullptr) continue;  // nothing to copy onto
    if (!in.LocationName.empty()) s->LocationName = in.LocationName;
    if (!in.Location.empty()) s->Location = in.Location;
    if (!in.Payload.empty()) s->Payload = in.Payload;
    if (!in.XMLNamespace.Prefix.empty()) s->XMLNamespace.Prefix = in.XMLNamespace.Prefix;
    if (!in.XMLNamespace.URI.empty()) s->XMLNamespace.URI = in.XMLNamespace.URI;
  }
}

void API::CreateInputOutputShapes() {
  for (const auto& [key, op] : Snapshot(Operations)) {
    if (!op) continue;
    const std::string& exported = op->ExportedName;
    auto give = [&](ShapeRef& ref, const char* suffix) {
      if (!ref.ShapeName.empty()) return;
      Shape* s = MakeIOShape(exported + suffix);
      ref = ShapeRef{};
      ref.API = this;
      ref.ShapeName = s->ShapeName;
      ref.Shape = s;
      s->refs.push_back(&ref);
    };
    give(op->InputRef, "Input");
    give(op->OutputRef, "Output");
  }
}

Shape* API::MakeIOShape(const std::string& name) {
  auto s = std::make_unique<Shape>();
  s->API = this;
  s->ShapeName = name;
  s->Type = "structure";
  return RegisterShape(name, std::move(s));
}

void API::RemoveUnusedShapes() {
  // One sweep, no recount: a removed shape's own references still count.
  for (const auto& [key, shape] : Snapshot(Shapes)) {
    if (shape == nullptr || shape->refs.empty()) RetireShape(key);
  }
}

}  // namespace smelter::api
