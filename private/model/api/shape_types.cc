// Type mapping: the Go type text of every model value, and the import paths
// that text needs, recorded into the caller's set.
#include <string>
#include <unordered_set>

#include "private/model/api/api.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::api {
namespace {

void AddImport(ImportSet* imports, const std::string& path) {
  if (imports != nullptr) imports->insert(path);
}

// The last slash-separated element of an import path, trailing slashes ignored.
std::string LastPathElement(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const Shape& LinkedShape(const ShapeRef& ref) {
  if (ref.Shape == nullptr) {
    throw util::Failure("missing shape definition on reference for " + ref.GoString());
  }
  return *ref.Shape;
}

std::string StructureType(const Shape& s, bool withPkgName, ImportSet* imports) {
  if (!withPkgName && s.resolvePkg.empty()) return "*" + s.ShapeName;
  std::string pkg;
  if (!s.resolvePkg.empty()) {
    AddImport(imports, s.resolvePkg);
    pkg = LastPathElement(s.resolvePkg);
  } else if (s.API != nullptr) {
    pkg = s.API->PackageName();
  }
  return "*" + pkg + "." + s.ShapeName;
}

// The element reference of a list or map; null for any other shape.
const ShapeRef* ElementRef(const Shape& s) {
  if (s.Type == "list") return &s.MemberRef;
  if (s.Type == "map") return &s.ValueRef;
  return nullptr;
}

// A list or map spells its type through its elements: one that leads back
// to a collection already on the way through lists and maps alone would
// spell itself without end, and a chain without a loop is bounded too, so
// that the type text cannot exhaust the stack. Structures end the walk
// (they are pointers).
constexpr size_t kMaxCollectionDepth = 1000;

void CheckCollectionChain(const Shape& start) {
  std::unordered_set<const Shape*> seen;
  for (const Shape* s = &start; s != nullptr && ElementRef(*s) != nullptr; s = ElementRef(*s)->Shape) {
    if (!seen.insert(s).second) {
      throw util::Failure("shape " + util::MessageText(s->ShapeName) + " contains itself through lists or maps");
    }
    if (seen.size() > kMaxCollectionDepth) {
      throw util::Failure("shape " + util::MessageText(start.ShapeName) + " nests lists and maps more than " +
                          std::to_string(kMaxCollectionDepth) + " deep");
    }
  }
}

// The chain is checked once, where a collection's type text begins; the
// element types inside it are on the checked chain already.
thread_local bool t_inCollectionType = false;

class CollectionType {
 public:
  explicit CollectionType(const Shape& s) : outer_(!t_inCollectionType) {
    if (!outer_) return;
    CheckCollectionChain(s);
    t_inCollectionType = true;
  }
  ~CollectionType() {
    if (outer_) t_inCollectionType = false;
  }
  CollectionType(const CollectionType&) = delete;
  CollectionType& operator=(const CollectionType&) = delete;

 private:
  bool outer_;
};

}  // namespace

std::string Shape::GoType(bool withPkgName, ImportSet* imports) const {
  if (Type == "structure") return StructureType(*this, withPkgName, imports);
  if (Type == "list") {
    CollectionType chain(*this);
    return "[]" + MemberRef.GoType(imports);
  }
  if (Type == "map") {
    CollectionType chain(*this);
    return "map[string]" + ValueRef.GoType(imports);
  }
  if (Type == "string" || Type == "character") return "*string";
  if (Type == "blob") return "[]byte";
  if (Type == "boolean") return "*bool";
  if (Type == "integer" || Type == "long") return "*int64";
  if (Type == "float" || Type == "double") return "*float64";
  if (Type == "timestamp") {
    AddImport(imports, "time");
    return "*time.Time";
  }
  throw util::Failure("Unsupported shape type: " + util::MessageText(Type));
}

std::string Shape::GoTypeElem(ImportSet* imports) const {
  std::string t = GoType(imports);
  if (!t.empty() && t.front() == '*') t.erase(0, 1);
  return t;
}

std::string Shape::StreamingPayloadType(const std::string& name, const ShapeRef& member, ImportSet* imports) const {
  bool streaming = member.Streaming || (member.Shape != nullptr && member.Shape->Streaming);
  if (!streaming || name != Payload) return "";
  if (refs.size() >= 2) {
    AddImport(imports, std::string(kSDKRootPath) + "/qor");
    return "qor.ReaderSeekCloser";
  }
  AddImport(imports, "io");
  const std::string suffix = "Output";
  bool output = ShapeName.size() >= suffix.size() &&
                ShapeName.compare(ShapeName.size() - suffix.size(), suffix.size(), suffix) == 0;
  return output ? "io.ReadCloser" : "io.ReadSeeker";
}

std::string ShapeRef::GoType(ImportSet* imports) const { return LinkedShape(*this).GoType(imports); }
std::string ShapeRef::GoTypeWithPkgName(ImportSet* imports) const {
  return LinkedShape(*this).GoTypeWithPkgName(imports);
}
std::string ShapeRef::GoTypeElem(ImportSet* imports) const { return LinkedShape(*this).GoTypeElem(imports); }

// The record in Go's source-literal style. Links print as nil or as a marker:
// addresses would make failure texts differ from run to run.
std::string ShapeRef::GoString() const {
  auto quote = [](const std::string& s) { return util::GoQuote(s); };
  auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
  std::string out = "api.ShapeRef{";
  out += "API:(*api.API)(" + std::string(API == nullptr ? "nil" : "linked") + "), ";
  out += "Shape:(*api.Shape)(" + std::string(Shape == nullptr ? "nil" : "linked") + "), ";
  out += "Documentation:" + quote(Documentation) + ", ";
  out += "ShapeName:" + quote(ShapeName) + ", ";
  out += "Location:" + quote(Location) + ", ";
  out += "LocationName:" + quote(LocationName) + ", ";
  out += "QueryName:" + quote(QueryName) + ", ";
  out += "Flattened:" + flag(Flattened) + ", ";
  out += "Streaming:" + flag(Streaming) + ", ";
  out += "XMLAttribute:" + flag(XMLAttribute) + ", ";
  out += "XMLNamespace:api.XMLInfo{Prefix:" + quote(XMLNamespace.Prefix) + ", URI:" + quote(XMLNamespace.URI) + "}, ";
  out += "Payload:" + quote(Payload) + "}";
  return out;
}

}  // namespace smelter::api
