/*
 * Checks the JSON documents kept from loading one model and turns what it finds into positioned
 * diagnostics. VetDocuments converts the reader's notes first, then picks the definition document,
 * indexes its shapes and operations, and hands that index to the rules for the definition,
 * paginators, waiters and documentation. The rules share one output vector and append to it as
 * they walk. The index holds pointers and string views into the documents, so the record has to
 * outlive the whole run. The lookup helpers accept missing values and answer null or empty, which
 * lets the rules chain them without a test at each step.
 */
#include "private/model/api/vet.h"

#include <array>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "private/model/api/api.h"
#include "private/util/goquote.h"

namespace smelter::api {
namespace {

using util::JsonDocument;
using util::JsonNode;

// The node must be a string. The explicit length keeps text with an embedded NUL whole, and the
// view borrows the node's storage, so it must not outlive the document.
std::string_view Str(const JsonNode& v) { return {v.GetString(), v.GetStringLength()}; }

// Whether the key fills the field of that name: the loading's key rule
// (the exact name, or the name with letter case ignored).
bool Names(std::string_view key, std::string_view name) { return util::MatchField(key, {&name, 1}) == 0; }

// The value a reader takes for the field: the last key that names it; null
// when none.
const JsonNode* Field(const JsonNode& obj, std::string_view name) {
  // A value that is no object has no fields, so callers may pass a node of whatever kind they
  // found.
  if (!obj.IsObject()) return nullptr;
  const JsonNode* found = nullptr;
  for (const auto& m : obj.GetObject()) {
    // No break here: a later key that names the field has to replace an earlier one.
    if (Names(Str(m.name), name)) found = &m.value;
  }
  return found;
}

// The kind is tested after the last key has won, so {"shape": "A", "shape": 3} gives null and not
// "A".
const JsonNode* StringField(const JsonNode& obj, std::string_view name) {
  const JsonNode* v = Field(obj, name);
  return v && v->IsString() ? v : nullptr;
}

// An entry of a table: its key, where findings about it point, and its
// object.
struct Entry {
  // Both pointers borrow from the document; an entry taken from a table has them set.
  const JsonNode* key = nullptr;
  const JsonNode* value = nullptr;
};
using Entries = std::unordered_map<std::string_view, Entry>;

// The table that the field `name` of obj holds, as the loading ends up with
// it: every key that names the field is read in turn; null empties the
// table, an object adds its entries that are objects (replacing an entry of
// the same key; an entry of another kind leaves the earlier one in place),
// and a value of another kind is passed over.
Entries TableOf(const JsonNode* obj, std::string_view name) {
  Entries out;
  // Null is accepted so that the result of a failed lookup can be passed straight in; the table is
  // then empty.
  if (obj == nullptr || !obj->IsObject()) return out;
  for (const auto& f : obj->GetObject()) {
    if (!Names(Str(f.name), name)) continue;
    if (f.value.IsNull()) out.clear();
    if (!f.value.IsObject()) continue;
    for (const auto& m : f.value.GetObject()) {
      // Entry names are compared exactly, unlike the field's own name: "Foo" and "foo" stay two
      // entries. Key and value are replaced together, so a finding points at the entry that took
      // effect.
      if (m.value.IsObject()) out[Str(m.name)] = {&m.name, &m.value};
    }
  }
  return out;
}

// A member of a structure, by its name as written or as its exported form.
const JsonNode* FindMember(const Entries& members, std::string_view name) {
  // The exact spelling is tried first, so it wins over another key that merely exports to the same
  // name, and the linear scan is needed just for names that differ.
  if (auto it = members.find(name); it != members.end()) return it->second.value;
  const std::string exported = API::ExportableName(name);
  for (const auto& [key, ref] : members) {
    if (API::ExportableName(key) == exported) return ref.value;
  }
  return nullptr;
}

constexpr std::array<std::string_view, 5> kProtocols = {"json", "query", "rest-json", "rest-xml", "tarn"};
constexpr std::array<std::string_view, 12> kTypes = {"structure", "list",      "map",   "string",
                                                     "integer",   "long",      "float", "double",
                                                     "boolean",   "timestamp", "blob",  "character"};
constexpr std::array<std::string_view, 3> kStates = {"success", "failure", "retry"};
// Waiters treats a matcher that begins with "path" as one whose argument is a path expression, so
// a new name with that prefix would get the argument check too.
constexpr std::array<std::string_view, 5> kMatchers = {"path", "pathAll", "pathAny", "status", "error"};

// The comparison is exact: "JSON" does not match "json", although field names are matched without
// regard to case.
template <size_t N>
bool OneOf(std::string_view v, const std::array<std::string_view, N>& set) {
  for (std::string_view s : set) {
    if (s == v) return true;
  }
  return false;
}

// Joins with commas and puts "or" before the last item: for kStates the text is "success",
// "failure" or "retry", in the array's order.
template <size_t N>
std::string ListText(const std::array<std::string_view, N>& set) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) out += i + 1 == N ? " or " : ", ";
    out += util::GoQuote(set[i]);
  }
  return out;
}

std::string Q(std::string_view s) { return util::GoQuote(s); }

// The definition as the rules see it.
struct Definition {
  // Rules::Definition dereferences this without a test; VetDocuments returns early when no
  // definition document was found.
  const JsonDocument* doc = nullptr;
  Entries shapes;
  Entries operations;
  // When true, shapes that nothing references are checked like the others instead of being noted
  // as unused.
  bool keepsUnused = false;

  // Null means either that the reference names no shape or that the named shape is not defined.
  // Callers that must tell the two apart ask ShapeNameOf as well: an empty name is the first case,
  // a name with a null shape the second.
  const JsonNode* ShapeOf(const JsonNode* ref) const {
    if (ref == nullptr) return nullptr;
    const JsonNode* name = StringField(*ref, "shape");
    if (name == nullptr) return nullptr;
    auto it = shapes.find(Str(*name));
    return it == shapes.end() ? nullptr : it->second.value;
  }
  std::string_view ShapeNameOf(const JsonNode* ref) const {
    const JsonNode* name = ref ? StringField(*ref, "shape") : nullptr;
    return name ? Str(*name) : std::string_view();
  }
  const JsonNode* Operation(std::string_view name) const {
    // Same order as FindMember: the name as written, then the exported form, so a companion file
    // may spell the operation either way.
    if (auto it = operations.find(name); it != operations.end()) return it->second.value;
    const std::string exported = API::ExportableName(name);
    for (const auto& [key, op] : operations) {
      if (API::ExportableName(key) == exported) return op.value;
    }
    return nullptr;
  }
};

// Holds no state but the output list, so the rule methods can run in whatever order; what they
// know of the model comes in through the Definition argument.
class Rules {
 public:
  explicit Rules(std::vector<Diagnostic>& out) : out_(out) {}

  // The node must belong to d, because the position is worked out from that document.
  void Add(const JsonDocument& d, const JsonNode& at, Severity s, const char* rule, std::string message) {
    out_.push_back(MakeDiagnostic(d.Pos(at), d.Source()->Path(), s, rule, std::move(message)));
  }

  // Works in two passes: references are counted over the whole model first, since whether a shape
  // is kept, and how often it is used, is not known until every shape has been seen. The parameter
  // says "struct Definition" because inside this class the plain name means this method.
  void Definition(const struct Definition& def) {
    const JsonDocument& d = *def.doc;
    const JsonNode& root = d.Root();
    if (const JsonNode* meta = Field(root, "metadata")) {
      if (const JsonNode* p = meta->IsObject() ? StringField(*meta, "protocol") : nullptr) {
        if (!OneOf(Str(*p), kProtocols)) {
          Add(d, *p, Severity::kWarning, "unknown-protocol",
              "protocol " + Q(Str(*p)) + " has no runtime package; the known ones are " + ListText(kProtocols));
        }
      }
    }

    // Which shapes generation keeps: those some reference names.
    std::unordered_map<std::string_view, size_t> named;  // the references to each shape
    // Counts references, not distinct users: an operation whose input and output both name X adds
    // 2 to X. Undefined names are counted as well, which does no harm because the counts are
    // looked up by defined shapes.
    auto use = [&](const JsonNode* ref) {
      if (ref == nullptr || !ref->IsObject()) return;
      if (const JsonNode* n = StringField(*ref, "shape")) ++named[Str(*n)];
    };
    for (const auto& [name, op] : def.operations) {
      use(Field(*op.value, "input"));
      use(Field(*op.value, "output"));
    }
    // This is one level deep and not a walk from the operations: a shape named just by an unused
    // shape, or by itself, still counts as used.
    for (const auto& [name, shape] : def.shapes) {
      for (const auto& [m, ref] : TableOf(shape.value, "members")) use(ref.value);
      for (const char* k : {"member", "key", "value"}) use(Field(*shape.value, k));
    }

    // The finding points at the name inside the reference, where the text would have to change,
    // and not at the reference object.
    auto undefined = [&](const JsonNode* ref) {
      if (ref == nullptr || !ref->IsObject()) return;
      const JsonNode* n = StringField(*ref, "shape");
      if (n != nullptr && !def.shapes.count(Str(*n))) {
        Add(d, *n, Severity::kError, "undefined-shape", "shape " + Q(Str(*n)) + " is not defined in the model");
      }
    };
    for (const auto& [name, op] : def.operations) {
      undefined(Field(*op.value, "input"));
      undefined(Field(*op.value, "output"));
    }

    for (const auto& [name, entry] : def.shapes) {
      const JsonNode& shape = *entry.value;
      // The count alone decides, unless the model asks to keep unused shapes.
      const bool kept = def.keepsUnused || named.count(name) != 0;
      if (!kept) {
        Add(d, *entry.key, Severity::kNote, "unused-shape",
            "shape " + Q(name) + " is used by no operation or shape; the package leaves it out");
        // An unused shape gets this one note; its type, members and payload go unchecked, so an
        // undefined reference inside it is not reported.
        continue;
      }
      const JsonNode* type = StringField(shape, "type");
      // A missing type, or one that is no string, gives no finding here; the payload and required
      // checks below then do not apply either, as they need the type "structure".
      if (type != nullptr && !OneOf(Str(*type), kTypes)) {
        Add(d, *type, Severity::kError, "unknown-type", "shape " + Q(name) + " has the unknown type " + Q(Str(*type)));
      }
      const Entries members = TableOf(&shape, "members");
      for (const auto& [mname, ref] : members) undefined(ref.value);
      for (const char* k : {"member", "key", "value"}) undefined(Field(shape, k));
      if (const JsonNode* payload = StringField(shape, "payload");
          payload != nullptr && type != nullptr && Str(*type) == "structure") {
        // Matching by exported form as well keeps a payload that differs from its member just in
        // that respect from being reported.
        const JsonNode* ref = FindMember(members, Str(*payload));
        if (ref == nullptr) {
          Add(d, *payload, Severity::kWarning, "payload-member",
              "payload " + Q(Str(*payload)) + " names no member of shape " + Q(name));
        } else {
          // The flag has to be the JSON boolean true; the string "true" does not count.
          auto streams = [](const JsonNode* n) {
            const JsonNode* s = n ? Field(*n, "streaming") : nullptr;
            return s != nullptr && s->IsBool() && s->GetBool();
          };
          // Zero is possible when unused shapes are kept. The count test keeps operator[] from
          // inserting an entry.
          const size_t uses = named.count(name) ? named[name] : 0;
          // The flag may sit on the member's reference or on the shape it names, as in
          // Shape::StreamingPayloadType, which also changes its answer at two references. One use
          // is silent; a shape that is one operation's input and another's output has two and is
          // reported.
          if ((streams(ref) || streams(def.ShapeOf(ref))) && uses > 1) {
            Add(d, *payload, Severity::kWarning, "streaming-payload",
                "shape " + Q(name) + " streams its payload " + Q(Str(*payload)) + " but " + std::to_string(uses) +
                    " references use it; a stream can be read once");
          }
        }
      }
      const JsonNode* required = Field(shape, "required");
      if (type != nullptr && Str(*type) == "structure" && required != nullptr && required->IsArray()) {
        for (const auto& r : required->GetArray()) {
          // Elements that are not strings are passed over.
          if (r.IsString() && FindMember(members, Str(r)) == nullptr) {
            Add(d, r, Severity::kWarning, "required-member",
                "required " + Q(Str(r)) + " names no member of shape " + Q(name));
          }
        }
      }
    }
  }

  // Follows a dotted path from a shape through members (a list's elements
  // and a map's values are passed through): the first element that names
  // no member, or empty when all do.
  std::string MissingOnPath(const struct Definition& def, const JsonNode* shape, std::string_view path) {
    // For "Items[].Name" the first round looks up "Items" and moves to its list shape; the second
    // steps through the list to its element structure and looks up "Name" there.
    size_t start = 0;
    while (start <= path.size()) {
      size_t dot = path.find('.', start);
      std::string_view part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
      // An index or projection is cut off before the lookup, so "Items[0]" and "Items[]" both look
      // for "Items".
      if (size_t bracket = part.find('['); bracket != std::string_view::npos) part = part.substr(0, bracket);
      // Through lists and maps to the structure whose member this is.
      for (int hops = 0; shape != nullptr && hops < 64; ++hops) {
        // The limit of 64 hops ends the walk for a list or map that leads back to itself, which
        // would otherwise loop forever.
        const JsonNode* type = StringField(*shape, "type");
        if (type == nullptr || (Str(*type) != "list" && Str(*type) != "map")) break;
        shape = def.ShapeOf(Field(*shape, Str(*type) == "list" ? "member" : "value"));
      }
      if (shape == nullptr) return "";  // an undefined shape is told elsewhere
      const JsonNode* member = FindMember(TableOf(shape, "members"), part);
      if (member == nullptr) return std::string(part);
      if (dot == std::string_view::npos) return "";
      // May become null when the member's shape is undefined; the next round then ends the walk
      // with nothing missing.
      shape = def.ShapeOf(member);
      start = dot + 1;
    }
    return "";
  }

  // The operations and shapes come from def, while d is the paginator file, whose nodes the
  // findings point at.
  void Pagination(const struct Definition& def, const JsonDocument& d) {
    for (const auto& entry : TableOf(&d.Root(), "pagination")) {
      const std::string_view name = entry.first;
      const JsonNode& paginator = *entry.second.value;
      const JsonNode* op = def.Operation(name);
      if (op == nullptr) continue;  // the loading tells it
      const JsonNode* input = def.ShapeOf(Field(*op, "input"));
      const JsonNode* output = def.ShapeOf(Field(*op, "output"));
      // Kept beside the shape pointers so that check can tell an operation without an input or
      // output from one whose shape is undefined.
      const std::string inName(def.ShapeNameOf(Field(*op, "input")));
      const std::string outName(def.ShapeNameOf(Field(*op, "output")));
      auto check = [&](const char* key, const JsonNode* shape, const std::string& shapeName) {
        const JsonNode* v = Field(paginator, key);
        if (v == nullptr) return;
        auto one = [&](const JsonNode& path) {
          if (!path.IsString()) return;
          std::string missing;
          if (shape == nullptr) {
            // With no shape name at all, the path cannot resolve, and the whole of it is reported
            // as missing.
            if (!shapeName.empty()) return;  // undefined: told elsewhere
            missing = std::string(Str(path));
          } else {
            // "A || B": either path may hold the token.
            std::string_view rest = Str(path);
            // For "Marker || Items[].Key" the first round checks "Marker" and the second
            // "Items[].Key". Each alternative has to resolve; the first that does not ends the
            // loop and is the one reported.
            for (;;) {
              const size_t bar = rest.find("||");
              // Without a bar the position is npos and substr takes the rest of the text.
              std::string_view alt = rest.substr(0, bar);
              while (!alt.empty() && alt.front() == ' ') alt.remove_prefix(1);
              while (!alt.empty() && alt.back() == ' ') alt.remove_suffix(1);
              missing = MissingOnPath(def, shape, alt);
              if (!missing.empty() || bar == std::string_view::npos) break;
              rest = rest.substr(bar + 2);
            }
          }
          if (missing.empty()) return;
          Add(d, path, Severity::kWarning, "paginator-path",
              std::string(key) + " " + Q(Str(path)) + " of paginator " + Q(name) + ": " + Q(missing) +
                  " is no member of " +
                  (shapeName.empty() ? "the operation's missing " + std::string(shape == input ? "input" : "output")
                                     : "shape " + Q(shapeName)));
        };
        // A key may hold one path or a list of them; each list element gets its own finding at its
        // own position.
        if (v->IsArray()) {
          for (const auto& e : v->GetArray()) one(e);
        } else {
          one(*v);
        }
      };
      // Tokens and limits that a request sends are looked up in the input shape, what a response
      // returns in the output shape.
      check("input_token", input, inName);
      check("limit_key", input, inName);
      check("output_token", output, outName);
      check("more_results", output, outName);
      check("result_key", output, outName);
    }
  }

  void Waiters(const struct Definition& def, const JsonDocument& d) {
    for (const auto& entry : TableOf(&d.Root(), "waiters")) {
      const std::string_view name = entry.first;
      const JsonNode& waiter = *entry.second.value;
      // "operation" in any letter case but the exact "Operation".
      const JsonNode* opName = nullptr;
      for (const auto& f : waiter.GetObject()) {
        // As in Field, the last matching key wins, and its kind is tested afterwards.
        if (Names(Str(f.name), "operation") && Str(f.name) != "Operation") opName = &f.value;
      }
      // An unknown operation leaves op null: the state and matcher checks still run, but the
      // argument check is skipped.
      const JsonNode* op = opName && opName->IsString() ? def.Operation(Str(*opName)) : nullptr;
      const JsonNode* output = op ? def.ShapeOf(Field(*op, "output")) : nullptr;
      const std::string outName(op ? def.ShapeNameOf(Field(*op, "output")) : std::string_view());
      const JsonNode* acceptors = Field(waiter, "acceptors");
      if (acceptors == nullptr || !acceptors->IsArray()) continue;
      for (const auto& a : acceptors->GetArray()) {
        if (!a.IsObject()) continue;
        const JsonNode* state = StringField(a, "state");
        if (state != nullptr && !OneOf(Str(*state), kStates)) {
          Add(d, *state, Severity::kWarning, "waiter-path",
              "state " + Q(Str(*state)) + " of waiter " + Q(name) + " is none of " + ListText(kStates));
        }
        const JsonNode* matcher = StringField(a, "matcher");
        if (matcher != nullptr && !OneOf(Str(*matcher), kMatchers)) {
          Add(d, *matcher, Severity::kWarning, "waiter-path",
              "matcher " + Q(Str(*matcher)) + " of waiter " + Q(name) + " is none of " + ListText(kMatchers));
        }
        const JsonNode* argument = StringField(a, "argument");
        // The first four characters cover "path", "pathAll" and "pathAny"; "status" and "error"
        // take no path into the output.
        if (matcher == nullptr || argument == nullptr || Str(*matcher).substr(0, 4) != "path") continue;
        // An undefined output shape is skipped, since the definition's rules report it. An
        // operation with no output at all goes on and is reported below, because a path has
        // nothing to select from.
        if (op == nullptr || (output == nullptr && !outName.empty())) continue;
        // Just the first name is checked, unlike the full walk of MissingOnPath, since an argument
        // may be a whole expression with functions and comparisons.
        const std::string first = FirstName(Str(*argument));
        if (first.empty()) continue;
        const bool found = output != nullptr && FindMember(TableOf(output, "members"), first) != nullptr;
        if (!found) {
          Add(d, *argument, Severity::kWarning, "waiter-path",
              "argument " + Q(Str(*argument)) + " of waiter " + Q(name) + " does not start with a member of " +
                  (outName.empty() ? std::string("the operation's output, which it has none of")
                                   : "shape " + Q(outName)));
        }
      }
    }
  }

  // The first name a path expression starts with, past function calls and
  // brackets ("length(Items[]) > `0`" starts with Items).
  static std::string FirstName(std::string_view arg) {
    // For "length(Items[]) > `0`" the first round reads "length" and sees the parenthesis; the
    // second skips it, reads "Items" and returns that.
    size_t i = 0;
    for (;;) {
      while (i < arg.size() && (arg[i] == ' ' || arg[i] == '(' || arg[i] == '[' || arg[i] == ']')) ++i;
      size_t start = i;
      auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      };
      while (i < arg.size() && nameChar(arg[i])) ++i;
      std::string_view name = arg.substr(start, i - start);
      // The expression starts with something else, such as a quote or a literal, or has ended. The
      // empty result makes the caller skip the check instead of guessing.
      if (name.empty()) return "";
      // The name just read was not empty, so i has moved on and the loop must end.
      if (i < arg.size() && arg[i] == '(') continue;  // a function: its first argument
      return std::string(name);
    }
  }

  // Names are compared exactly here, without the fallback to the exported form that paginators and
  // waiters get.
  void Documentation(const struct Definition& def, const JsonDocument& d) {
    const JsonNode& root = d.Root();
    if (const JsonNode* ops = Field(root, "operations"); ops && ops->IsObject()) {
      for (const auto& m : ops->GetObject()) {
        if (!def.operations.count(Str(m.name))) {
          Add(d, m.name, Severity::kWarning, "docs-target",
              "documentation for operation " + Q(Str(m.name)) + ", which the model does not define");
        }
      }
    }
    const JsonNode* shapes = Field(root, "shapes");
    if (shapes == nullptr || !shapes->IsObject()) return;
    for (const auto& m : shapes->GetObject()) {
      if (!def.shapes.count(Str(m.name))) {
        Add(d, m.name, Severity::kWarning, "docs-target",
            "documentation for shape " + Q(Str(m.name)) + ", which the model does not define");
      }
      const JsonNode* refs = m.value.IsObject() ? Field(m.value, "refs") : nullptr;
      // The shape's own finding above does not stop this: its refs are checked even when the shape
      // itself is unknown.
      if (refs == nullptr || !refs->IsObject()) continue;
      for (const auto& r : refs->GetObject()) {
        const std::string_view key = Str(r.name);
        // Keys have the form "Structure$Member", and text after a second dollar is ignored. For
        // "A$B$C" the dollars are at 1 and 3, so the structure is "A" and the member is one
        // character from position 2, "B". A key without a dollar is skipped.
        const size_t dollar = key.find('$');
        if (dollar == std::string_view::npos) continue;
        const std::string_view structure = key.substr(0, dollar);
        const size_t end = key.find('$', dollar + 1);
        const std::string_view member =
            key.substr(dollar + 1, end == std::string_view::npos ? std::string_view::npos : end - dollar - 1);
        auto owner = def.shapes.find(structure);
        if (owner == def.shapes.end()) {
          Add(d, r.name, Severity::kWarning, "docs-target",
              "documentation for a member of shape " + Q(structure) + ", which the model does not define");
        } else if (!TableOf(owner->second.value, "members").count(member)) {
          Add(d, r.name, Severity::kWarning, "docs-target",
              "documentation for member " + Q(member) + " of shape " + Q(structure) + ", which it does not have");
        }
      }
    }
  }

 private:
  // Borrowed from the caller; the vector has to outlive this object.
  std::vector<Diagnostic>& out_;
};

}  // namespace

// File and position come first, so sorted findings read in file order; at one position errors
// precede warnings and notes, by the order of the enum. The fields are the same six that equality
// compares, and a new field belongs in both lists.
bool Diagnostic::operator<(const Diagnostic& o) const {
  return std::tie(file, line, column, severity, rule, message) <
         std::tie(o.file, o.line, o.column, o.severity, o.rule, o.message);
}

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    case Severity::kNote: return "note";
  }
  // Reached just for a value outside the enum; the switch has no default, so a compiler can warn
  // when a new severity is not handled.
  return "error";
}

Diagnostic MakeDiagnostic(const util::SourcePos& pos, const std::string& file, Severity severity, std::string rule,
                          std::string message) {
  Diagnostic d;
  // A set position overrides the file argument, which matters just when there is none; line and
  // column then stay 0.
  d.file = pos ? pos.source->Path() : file;
  if (pos) pos.source->LineColumn(pos.offset, &d.line, &d.column);
  d.severity = severity;
  d.rule = std::move(rule);
  d.message = std::move(message);
  return d;
}

// The notes are converted before the definition is looked for, so they are returned even when the
// rules cannot run.
std::vector<Diagnostic> VetDocuments(const VetRecord& record) {
  std::vector<Diagnostic> out;
  for (const util::JsonNote& n : record.notes) {
    // A value of the wrong kind fails the load of a companion file; the
    // definition skips it.
    const bool companion = n.pos && !n.pos.source->Path().ends_with("api-2.json");
    // The error needs both conditions: a wrong-kind note in "waiters-2.json" is an error, while
    // the same note in "api-2.json", or one without a position, is a warning.
    const Severity s = n.rule == "wrong-kind" && companion ? Severity::kError : Severity::kWarning;
    out.push_back(MakeDiagnostic(n.pos, "", s, n.rule, n.message));
  }
  Definition def;
  for (const auto& d : record.docs) {
    // With several matching documents the last one read is used.
    if (d->Source()->Path().ends_with("api-2.json")) def.doc = d.get();
  }
  if (def.doc == nullptr || !def.doc->Root().IsObject()) return out;
  // The tables must be filled before the rules run, as the companion checks look up shapes and
  // operations in them.
  def.shapes = TableOf(&def.doc->Root(), "shapes");
  def.operations = TableOf(&def.doc->Root(), "operations");
  // A value that is not a boolean leaves the default, false.
  if (const JsonNode* keep = Field(def.doc->Root(), "NoRemoveUnusedShapes"); keep && keep->IsBool()) {
    def.keepsUnused = keep->GetBool();
  }
  Rules rules(out);
  rules.Definition(def);
  for (const auto& d : record.docs) {
    const std::string& path = d->Source()->Path();
    // A companion file whose root is no object has no tables to walk; the others are still
    // checked.
    if (!d->Root().IsObject()) continue;
    if (path.ends_with("paginators-1.json")) rules.Pagination(def, *d);
    if (path.ends_with("waiters-2.json")) rules.Waiters(def, *d);
    if (path.ends_with("docs-2.json")) rules.Documentation(def, *d);
  }
  return out;
}

}  // namespace smelter::api
