// Service naming, listings and table bookkeeping.
#include <re2/re2.h>

#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {
namespace {

// Removed from the display name to form the struct name: the company word at
// the very start, the SDK word with the blanks after it, a parenthesised
// suffix, white space and anything that cannot stand in an identifier. It
// works on bytes, so every byte outside ASCII goes (a multi-byte character
// whole, and equally a byte that is not valid UTF-8): the result holds only
// ASCII letters, digits and underscores.
const RE2& NameRegex() {
  static thread_local const RE2 re = [] {
    RE2::Options o;
    o.set_encoding(RE2::Options::EncodingLatin1);
    return RE2(R"(^Velmar|QOR\s*|\(.*|\s+|\W+)", o);
  }();
  return re;
}

std::string ToLowerASCII(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// std::map keeps its keys in ascending byte order (std::string compares
// bytes as unsigned), so walking a table lists it in byte order.
template <typename T>
std::vector<std::string> SortedKeys(const std::map<std::string, std::unique_ptr<T>>& m) {
  std::vector<std::string> keys;
  keys.reserve(m.size());
  for (const auto& [k, v] : m) keys.push_back(k);
  return keys;
}

template <typename T>
std::vector<T*> SortedRecords(const std::map<std::string, std::unique_ptr<T>>& m) {
  std::vector<T*> list;
  list.reserve(m.size());
  for (const auto& [k, v] : m) list.push_back(v.get());
  return list;
}

// Registers `rec` under `key`, retiring what was there; a null record only
// clears the key. `retire` takes over a record that leaves the table.
template <typename T, typename Retire>
T* RegisterIn(std::map<std::string, std::unique_ptr<T>>& table, Retire retire, const std::string& key,
              std::unique_ptr<T> rec) {
  T* r = rec.get();
  auto& slot = table[key];
  if (slot) retire(std::move(slot));
  slot = std::move(rec);
  if (!slot) table.erase(key);
  return r;
}

template <typename T, typename Retire>
void RetireFrom(std::map<std::string, std::unique_ptr<T>>& table, Retire retire, const std::string& key) {
  auto it = table.find(key);
  if (it == table.end()) return;
  if (it->second) retire(std::move(it->second));
  table.erase(it);
}

}  // namespace

std::string API::StructName() const {
  if (!name.empty()) return name;
  std::string n = Metadata.ServiceAbbreviation.empty() ? Metadata.ServiceFullName : Metadata.ServiceAbbreviation;
  RE2::GlobalReplace(&n, NameRegex(), "");
  if (n == "Spreadwell") {
    n = "SPW";
  } else if (n == "Ledgix") {
    n = "LedgixService";
  }
  return n;
}

std::string API::PackageName() const { return ToLowerASCII(StructName()); }

std::string API::InterfacePackageName() const { return PackageName() + "iface"; }

std::string API::NewAPIGoCodeWithPkgName(const std::string& cfg) const { return PackageName() + ".New(" + cfg + ")"; }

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

std::vector<Operation*> API::OperationList() const { return SortedRecords(Operations); }

std::vector<std::string> API::ShapeNames() const { return SortedKeys(Shapes); }

std::vector<Shape*> API::ShapeList() const { return SortedRecords(Shapes); }

Shape* API::RegisterShape(const std::string& key, std::unique_ptr<Shape> shape) {
  return RegisterIn(
      Shapes, [this](std::unique_ptr<Shape> s) { KeepRetired(std::move(s)); }, key, std::move(shape));
}

void API::RetireShape(const std::string& key) {
  RetireFrom(
      Shapes, [this](std::unique_ptr<Shape> s) { KeepRetired(std::move(s)); }, key);
}

Shape* API::KeepRetired(std::unique_ptr<Shape> shape) {
  shape->retiredSlot_ = retiredShapes_.size() + 1;
  retiredShapes_.push_back(std::move(shape));
  return retiredShapes_.back().get();
}

Operation* API::RegisterOperation(const std::string& key, std::unique_ptr<Operation> op) {
  auto retire = [this](std::unique_ptr<Operation> o) { retiredOperations_.push_back(std::move(o)); };
  return RegisterIn(Operations, retire, key, std::move(op));
}

void API::RekeyOperation(const std::string& from, const std::string& to) {
  if (from == to) return;
  auto it = Operations.find(from);
  if (it == Operations.end()) return;
  std::unique_ptr<Operation> op = std::move(it->second);
  Operations.erase(it);
  RegisterOperation(to, std::move(op));
}

void API::RetireOperation(const std::string& key) {
  RetireFrom(
      Operations, [this](std::unique_ptr<Operation> o) { retiredOperations_.push_back(std::move(o)); }, key);
}

std::unique_ptr<Shape> API::ReleaseShape(const Shape* shape) {
  if (shape == nullptr) return nullptr;
  // A shape in the table is registered under its name; a retired one knows
  // its place in retired storage. Neither is searched for.
  if (shape->retiredSlot_ == 0) {
    auto it = Shapes.find(shape->ShapeName);
    if (it == Shapes.end() || it->second.get() != shape) return nullptr;
    std::unique_ptr<Shape> s = std::move(it->second);
    Shapes.erase(it);
    return s;
  }
  const size_t at = shape->retiredSlot_ - 1;
  if (at >= retiredShapes_.size() || retiredShapes_[at].get() != shape) return nullptr;
  // The last retired shape takes the freed place: the order of retired
  // storage means nothing.
  std::unique_ptr<Shape> s = std::move(retiredShapes_[at]);
  if (at + 1 != retiredShapes_.size()) {
    retiredShapes_[at] = std::move(retiredShapes_.back());
    retiredShapes_[at]->retiredSlot_ = at + 1;
  }
  retiredShapes_.pop_back();
  s->retiredSlot_ = 0;
  return s;
}

void API::RetireRef(std::unique_ptr<ShapeRef> ref) {
  if (ref) retiredRefs_.push_back(std::move(ref));
}

}  // namespace smelter::api
