// The example walker: placeholder input values for an operation's input
// structure, required members first, one sample element per list and map,
// and a cut-off wherever a shape recurs inside itself.
#include <algorithm>

#include "private/model/gen/example_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"

namespace smelter::gen {
namespace {

bool IsContainer(const Shape* s) { return s->Type == "list" || s->Type == "structure" || s->Type == "map"; }

// The shape a member reference links to; raises the missing-shape failure of
// the type mapping when it links to none.
const Shape* MemberShape(const ShapeRef& ref) {
  if (ref.Shape == nullptr) {
    ref.GoType();
    throw util::Failure("missing shape definition on reference for " + ref.GoString()).At(ref.ShapeAt);
  }
  return ref.Shape;
}

// A list or map: its type, one sample element (after `key`, the text before a
// map value) and the more-values comment, or the recursion comment where the
// collection is already open higher up the path.
std::string TraverseElements(ExampleWalker* walker, const Shape* s, const ShapeRef& elemRef, std::string_view key,
                             bool required) {
  const std::string pkg = ExamplePackageName(*walker->op->API);
  std::string out = QualifyExampleTypes(s->GoTypeElem(walker->imports), pkg) + "{";
  if (required) out += " // Required";
  out += "\n";
  if (walker->visited[s->ShapeName] > 1) {
    out += "// Recursive values...\n";
  } else {
    const Shape* elem = MemberShape(elemRef);
    out.append(key);
    out += walker->TraverseAny(elem, true, false) + ",";
    if (!IsContainer(elem)) out += " // Required";
    out += "\n// More values...\n";
  }
  out += "}";
  return out;
}

// How many shapes the walkers of this thread have open. A model whose
// structures nest ever deeper, each a shape of its own, is cut off with a
// failure long before the walk could exhaust the stack; no formatter would
// take such a literal anyway.
constexpr int kMaxOpenShapes = 1000;
thread_local int openShapes = 0;

struct OpenShape {
  OpenShape() {
    if (++openShapes > kMaxOpenShapes) {
      --openShapes;
      throw util::Failure("example input nests more than " + std::to_string(kMaxOpenShapes) + " shapes deep");
    }
  }
  ~OpenShape() { --openShapes; }
  OpenShape(const OpenShape&) = delete;
  OpenShape& operator=(const OpenShape&) = delete;
};

}  // namespace

std::string ExampleWalker::TraverseAny(const Shape* s, bool required, bool payload) {
  OpenShape open;
  int& count = visited[s->ShapeName];
  ++count;
  std::string text;
  if (s->Type == "structure") {
    text = TraverseStruct(s, required);
  } else if (s->Type == "list") {
    text = TraverseList(s, required);
  } else if (s->Type == "map") {
    text = TraverseMap(s, required);
  } else {
    text = TraverseScalar(s, payload);
  }
  --count;
  return text;
}

std::string ExampleWalker::TraverseStruct(const Shape* s, bool required) {
  const std::string pkg = ExamplePackageName(*op->API);
  std::string out = "&";
  out += ExampleStructType(*s, pkg, imports);
  out += "{";
  if (required) out += " // Required";
  out += "\n";
  if (visited[s->ShapeName] > 1) {
    out += "// Recursive values...\n";
    out += "}";
    return out;
  }

  // The value of one member. The streaming payload is declared as a stream
  // whatever its shape, so it is written as a reader (the blob rule), wrapped
  // in the core package's seekable closer where the declared type also closes.
  auto member = [&](const std::string& name, bool req) {
    const ShapeRef& ref = *s->MemberRefs.at(name);
    const Shape* m = MemberShape(ref);
    bool isPayload = name == s->Payload && (ref.Streaming || m->Streaming);
    if (!isPayload) return TraverseAny(m, req, false);
    std::string value = m->Type == "blob" ? TraverseAny(m, req, true) : "bytes.NewReader([]byte(\"PAYLOAD\"))";
    std::string declared = s->StreamingPayloadType(name, ref, imports);
    if (declared == "qor.ReaderSeekCloser" || declared == "io.ReadCloser") value = "qor.ReadSeekCloser(" + value + ")";
    return value;
  };

  std::vector<std::string> requiredNames = s->Required;
  std::sort(requiredNames.begin(), requiredNames.end());
  requiredNames.erase(std::unique(requiredNames.begin(), requiredNames.end()), requiredNames.end());
  for (const std::string& name : requiredNames) {
    auto ref = s->MemberRefs.find(name);
    if (ref == s->MemberRefs.end()) continue;  // a required name without a member
    out += name + ": " + member(name, true) + ",";
    if (!IsContainer(MemberShape(*ref->second))) out += " // Required";
    out += "\n";
  }
  for (const std::string& name : s->MemberNames()) {
    if (s->IsRequired(name)) continue;
    out += name + ": " + member(name, false) + ",\n";
  }
  out += "}";
  return out;
}

std::string ExampleWalker::TraverseList(const Shape* s, bool required) {
  return TraverseElements(this, s, s->MemberRef, "", required);
}

std::string ExampleWalker::TraverseMap(const Shape* s, bool required) {
  return TraverseElements(this, s, s->ValueRef, "\"Key\": ", required);
}

std::string ExampleWalker::TraverseScalar(const Shape* s, bool payload) {
  const std::string& t = s->Type;
  if (t == "string" || t == "character") return "qor.String(" + util::GoQuote(s->ShapeName) + ")";
  if (t == "blob") return payload ? "bytes.NewReader([]byte(\"PAYLOAD\"))" : "[]byte(\"PAYLOAD\")";
  if (t == "boolean") return "qor.Bool(true)";
  if (t == "integer" || t == "long") return "qor.Int64(1)";
  if (t == "float" || t == "double") return "qor.Float64(1.0)";
  if (t == "timestamp") return "qor.Time(time.Now())";
  throw util::Failure("unsupported shape " + t).At(s->TypeAt);
}

}  // namespace smelter::gen
