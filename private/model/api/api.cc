// Service naming, listings and table bookkeeping.
#include <algorithm>

#include <re2/re2.h>

#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {
namespace {

// Removed from the display name to form the struct name: the company word at
// the very start, the SDK word with the blanks after it, a parenthesised
// suffix, white space and anything that cannot stand in an identifier.
const RE2& nameRegex() {
  static const RE2 re(R"(^Velmar|QOR\s*|\(.*|\s+|\W+)");
  return re;
}

std::string ToLowerASCII(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

template <typename T>
std::vector<std::string> SortedKeys(const std::map<std::string, std::unique_ptr<T>>& m) {
  std::vector<std::string> keys;
  keys.reserve(m.size());
  for (const auto& [k, v] : m) keys.push_back(k);
  // std::map already keeps byte order; sort anyway so the listing's order
  // does not hang on the table's comparator.
  std::sort(keys.begin(), keys.end());
  return keys;
}

}  // namespace

std::string API::StructName() {
  if (!name.empty()) return name;
  std::string n = Metadata.ServiceAbbreviation.empty() ? Metadata.ServiceFullName : Metadata.ServiceAbbreviation;
  RE2::GlobalReplace(&n, nameRegex(), "");
  if (n == "Spreadwell") {
    n = "SPW";
  } else if (n == "Ledgix") {
    n = "LedgixService";
  }
  name = n;
  return name;
}

std::string API::PackageName() { return ToLowerASCII(StructName()); }

std::string API::InterfacePackageName() { return PackageName() + "iface"; }

std::string API::NiceName() const {
  return Metadata.ServiceAbbreviation.empty() ? Metadata.ServiceFullName : Metadata.ServiceAbbreviation;
}

std::string API::ProtocolPackage() const {
  const std::string& p = Metadata.Protocol;
  if (p == "json") return "jsonrpc";
  if (p == "tarn") return "tarnquery";
  std::string out;
  for (char c : p) {
    if (c != '-') out += c;
  }
  return out;
}

std::vector<std::string> API::OperationNames() const { return SortedKeys(Operations); }

std::vector<Operation*> API::OperationList() const {
  std::vector<Operation*> list;
  for (const auto& k : OperationNames()) list.push_back(Operations.at(k).get());
  return list;
}

std::vector<std::string> API::ShapeNames() const { return SortedKeys(Shapes); }

std::vector<Shape*> API::ShapeList() const {
  std::vector<Shape*> list;
  for (const auto& k : ShapeNames()) list.push_back(Shapes.at(k).get());
  return list;
}

Shape* API::registerShape(const std::string& key, std::unique_ptr<Shape> shape) {
  Shape* s = shape.get();
  auto& slot = Shapes[key];
  if (slot) retiredShapes_.push_back(std::move(slot));
  slot = std::move(shape);
  if (!slot) Shapes.erase(key);
  return s;
}

void API::retireShape(const std::string& key) {
  auto it = Shapes.find(key);
  if (it == Shapes.end()) return;
  if (it->second) retiredShapes_.push_back(std::move(it->second));
  Shapes.erase(it);
}

Operation* API::registerOperation(const std::string& key, std::unique_ptr<Operation> op) {
  Operation* o = op.get();
  auto& slot = Operations[key];
  if (slot) retiredOperations_.push_back(std::move(slot));
  slot = std::move(op);
  if (!slot) Operations.erase(key);
  return o;
}

void API::rekeyOperation(const std::string& from, const std::string& to) {
  if (from == to) return;
  auto it = Operations.find(from);
  if (it == Operations.end()) return;
  std::unique_ptr<Operation> op = std::move(it->second);
  Operations.erase(it);
  registerOperation(to, std::move(op));
}

void API::retireOperation(const std::string& key) {
  auto it = Operations.find(key);
  if (it == Operations.end()) return;
  if (it->second) retiredOperations_.push_back(std::move(it->second));
  Operations.erase(it);
}

std::unique_ptr<Shape> API::releaseShape(const Shape* shape) {
  if (shape == nullptr) return nullptr;
  auto take = [&](std::map<std::string, std::unique_ptr<Shape>>::iterator it) {
    std::unique_ptr<Shape> s = std::move(it->second);
    Shapes.erase(it);
    return s;
  };
  auto it = Shapes.find(shape->ShapeName);
  if (it != Shapes.end() && it->second.get() == shape) return take(it);
  for (it = Shapes.begin(); it != Shapes.end(); ++it) {
    if (it->second.get() == shape) return take(it);
  }
  for (auto r = retiredShapes_.begin(); r != retiredShapes_.end(); ++r) {
    if (r->get() == shape) {
      std::unique_ptr<Shape> s = std::move(*r);
      retiredShapes_.erase(r);
      return s;
    }
  }
  return nullptr;
}

void API::retireRef(std::unique_ptr<ShapeRef> ref) {
  if (ref) retiredRefs_.push_back(std::move(ref));
}

}  // namespace smelter::api
