// The documentation file: reading "docs-2.json" and attaching its texts to
// the service, its operations, shapes and structure members.
#include <array>

#include "private/model/api/api.h"
#include "private/model/api/companion_file.h"
#include "private/model/api/render_names.h"
#include "private/util/json.h"
#include "private/util/parallel.h"

namespace smelter::api {

// One shape's entry of the documentation file. The texts are views of the
// file's document, which lives while the file is attached.
struct ShapeDocumentation {
  std::string_view Base;                         // JSON "base"
  std::map<std::string, std::string_view> Refs;  // JSON "refs": "Structure$Member" to text
};

// The documentation file of one service, while it is attached.
struct APIDocumentation {
  API* api;
  std::map<std::string, std::string_view> Operations;  // JSON "operations"
  std::string_view Service;                            // JSON "service"
  std::map<std::string, ShapeDocumentation> Shapes;    // JSON "shapes"

  void Setup();
};

namespace {

using util::JsonNode;
using util::JsonReader;

// A table of texts; null empties it, an entry that is null reads as empty text.
void ReadTexts(JsonReader& r, const JsonNode& v, std::map<std::string, std::string_view>& out, std::string_view where) {
  if (v.IsNull()) {
    out.clear();
    return;
  }
  if (!r.Object(v, where)) return;
  if (r.Noting()) r.DuplicateKeys(v);
  const JsonNode* outerKey = r.MemberKey();
  const JsonNode* outerValue = outerKey ? &r.MemberValue() : nullptr;
  for (const auto& m : v.GetObject()) {
    const std::string_view name(m.name.GetString(), m.name.GetStringLength());
    util::JsonEntry entry(r, name);
    r.SetMember(&m.name, &m.value);
    std::string_view text;
    r.String(m.value, text, where);
    out[std::string(name)] = text;
  }
  r.SetMember(outerKey, outerValue);
}

constexpr std::array<std::string_view, 2> kShapeDocFields = {"base", "refs"};
constexpr std::array<std::string_view, 3> kAPIDocFields = {"operations", "service", "shapes"};

void ReadShapeDocumentation(JsonReader& r, const JsonNode& v, ShapeDocumentation& out) {
  util::ForEachField(r, v, "shapeDocumentation", kShapeDocFields, [&](int i, const JsonNode& f) {
    if (i == 0) {
      r.String(f, out.Base, "shapeDocumentation.base");
    } else {
      ReadTexts(r, f, out.Refs, "shapeDocumentation.refs");
    }
  });
}

void ReadAPIDocumentation(JsonReader& r, const JsonNode& v, APIDocumentation& out) {
  util::ForEachField(r, v, "apiDocumentation", kAPIDocFields, [&](int i, const JsonNode& f) {
    switch (i) {
      case 0: ReadTexts(r, f, out.Operations, "apiDocumentation.operations"); break;
      case 1: r.String(f, out.Service, "apiDocumentation.service"); break;
      case 2:
        if (f.IsNull()) {
          out.Shapes.clear();
        } else if (r.Object(f, "apiDocumentation.shapes")) {
          if (r.Noting()) r.DuplicateKeys(f);
          for (const auto& m : f.GetObject()) {
            const std::string_view name(m.name.GetString(), m.name.GetStringLength());
            util::JsonEntry scope(r, name);
            r.SetMember(&m.name, &m.value);
            ShapeDocumentation entry;
            ReadShapeDocumentation(r, m.value, entry);
            out.Shapes[std::string(name)] = std::move(entry);
          }
        }
        break;
    }
  });
}

}  // namespace

void API::AttachDocs(const std::string& filename) { AttachDocsText(filename, util::ReadFile(filename)); }

void API::AttachDocsText(const std::string& filename, std::string text) {
  APIDocumentation d{this, {}, {}, {}};
  ReadAndLinkCompanionFile(
      *this, filename, std::move(text), [&](JsonReader& r, const JsonNode& v) { ReadAPIDocumentation(r, v, d); },
      [&] { d.Setup(); });
}

void APIDocumentation::Setup() {
  api->Documentation = Docstring(Service);
  if (Service.empty()) {
    api->Documentation = "// " + api->StructName() + " is a client for " + CommentContinuation(api->NiceName()) + ".\n";
  }

  // Where each text goes, in the order of the walk; a field named twice ends
  // with the text met last.
  std::vector<std::pair<std::string*, std::string_view>> targets;
  for (const auto& [name, text] : Operations) {
    auto op = api->Operations.find(name);
    if (op != api->Operations.end()) targets.emplace_back(&op->second->Documentation, text);
  }
  for (const auto& [name, entry] : Shapes) {
    auto shape = api->Shapes.find(name);
    if (shape != api->Shapes.end()) targets.emplace_back(&shape->second->Documentation, entry.Base);

    for (const auto& [key, text] : entry.Refs) {
      if (text.empty()) continue;
      size_t dollar = key.find('$');
      if (dollar == std::string::npos) continue;
      std::string structure = key.substr(0, dollar);
      size_t end = key.find('$', dollar + 1);
      std::string member = key.substr(dollar + 1, end == std::string::npos ? std::string::npos : end - dollar - 1);
      auto owner = api->Shapes.find(structure);
      if (owner == api->Shapes.end()) continue;
      auto ref = owner->second->MemberRefs.find(member);
      if (ref == owner->second->MemberRefs.end()) continue;
      targets.emplace_back(&ref->second->Documentation, text);
    }
  }

  // The conversions are independent of each other: a large file's run as
  // parallel tasks.
  size_t total = 0;
  for (const auto& t : targets) total += t.second.size();
  std::vector<std::string> converted(targets.size());
  auto convert = [&](size_t i) { converted[i] = Docstring(targets[i].second); };
  if (total >= util::kParallelFromBytes) {
    util::ParallelFor(targets.size(), convert);
  } else {
    for (size_t i = 0; i < targets.size(); ++i) convert(i);
  }
  for (size_t i = 0; i < targets.size(); ++i) *targets[i].first = std::move(converted[i]);
}

}  // namespace smelter::api
