// The in-memory model of one service: its records, their loading and the
// normalisation passes. Once Setup has run, the model is only read (through
// `const API&`): the generators of the Go package's files
// (private/model/gen) keep what they collect, such as a file's imports, in
// their own per-file state.
//
// Ownership: an API owns its operations and shapes through stable
// allocations, so links stay valid while passes re-key the tables. A record
// that leaves its table while links may still point at it (a shape replaced
// under its name, a member dropped by a customization) moves to the API's
// retired storage instead of being destroyed. A Shape owns its member, key and
// value references; an Operation owns its input and output references.
// `refs`, `API`, `Shape` and `Operation` links are non-owning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "private/util/json.h"

namespace smelter::api {

// The import-path prefix under which every SDK package lies.
inline constexpr std::string_view kSDKRootPath = "qor.example/sdk";

struct API;
struct Shape;

// The import paths that one generated file needs, in byte order. The type
// mapping records into it the packages its type texts name.
using ImportSet = std::set<std::string>;

struct ShapeRef;
struct Operation;

struct XMLInfo {
  std::string Prefix;
  std::string URI;
};

struct HTTPInfo {
  std::string Method;
  std::string RequestURI;
  uint64_t ResponseCode = 0;
};

struct Metadata {
  std::string APIVersion;
  std::string EndpointPrefix;
  std::string SigningName;
  std::string ServiceAbbreviation;
  std::string ServiceFullName;
  std::string SignatureVersion;
  std::string JSONVersion;
  std::string TargetPrefix;
  std::string Protocol;
};

// A use of a shape, with the traits of that use.
struct ShapeRef {
  ::smelter::api::API* API = nullptr;      // owning service, set when linked
  ::smelter::api::Shape* Shape = nullptr;  // the referenced shape, once linked
  std::string Documentation;
  std::string ShapeName;  // JSON "shape"; empty: no reference
  std::string Location;
  std::string LocationName;
  std::string QueryName;
  bool Flattened = false;
  bool Streaming = false;
  bool XMLAttribute = false;
  XMLInfo XMLNamespace;
  std::string Payload;
  util::SourcePos NameAt;   // the member's key, for a member
  util::SourcePos ShapeAt;  // the "shape" value

  // Type mapping; raise the missing-shape failure when
  // unlinked. The packages the text names go into `imports` when given.
  std::string GoType(ImportSet* imports = nullptr) const;
  std::string GoTypeWithPkgName(ImportSet* imports = nullptr) const;
  std::string GoTypeElem(ImportSet* imports = nullptr) const;
  // Struct tag text, backquotes included.
  std::string GoTags(bool toplevel, bool isRequired) const;
  // Own documentation, else the shape's.
  std::string Docstring() const;
  // Source-literal form of the record, for failure texts.
  std::string GoString() const;
};

// One data type.
struct Shape {
  ::smelter::api::API* API = nullptr;
  std::string ShapeName;
  std::string Documentation;
  std::map<std::string, std::unique_ptr<ShapeRef>> MemberRefs;  // JSON "members"
  ShapeRef MemberRef;                                           // JSON "member"
  ShapeRef KeyRef;                                              // JSON "key"
  ShapeRef ValueRef;                                            // JSON "value"
  std::vector<std::string> Required;
  std::string Payload;
  std::string Type;
  bool Exception = false;
  std::vector<std::string> Enum;
  std::vector<std::string> EnumConsts;
  bool Flattened = false;
  bool Streaming = false;
  std::string Location;
  std::string LocationName;
  XMLInfo XMLNamespace;
  int64_t Min = 0;
  int64_t Max = 0;
  util::SourcePos NameAt;               // the shape's key
  util::SourcePos TypeAt;               // the "type" value
  std::vector<util::SourcePos> EnumAt;  // each "enum" value
  std::vector<ShapeRef*> refs;          // every reference that points here, each once
  std::string resolvePkg;               // import path of the package that declares it, if another

  // A deep copy of the record (member references are copied too); `refs` is copied as is.
  std::unique_ptr<Shape> Clone() const;

  // Bookkeeping.
  void Rename(const std::string& newName);
  void RemoveRef(const ShapeRef* ref);
  // RemoveRef of every listed record, in one pass over `refs`; the others
  // keep their order.
  void RemoveRefs(const std::set<const ShapeRef*>& gone);

  // Exportable names.
  std::string EnumName(size_t n) const;

  // Type mapping; the packages the text names go into
  // `imports` when given.
  std::string GoType(bool withPkgName, ImportSet* imports = nullptr) const;
  std::string GoType(ImportSet* imports = nullptr) const { return GoType(false, imports); }
  std::string GoTypeWithPkgName(ImportSet* imports = nullptr) const { return GoType(true, imports); }
  std::string GoTypeElem(ImportSet* imports = nullptr) const;
  // Type of the member `name` when it is this structure's streaming payload;
  // empty otherwise.
  std::string StreamingPayloadType(const std::string& name, const ShapeRef& member, ImportSet* imports = nullptr) const;

  // The struct tag of the structure's own metadata field: the tag of a
  // plain top-level reference to the shape.
  std::string MetadataTags() const;
  std::vector<std::string> MemberNames() const;
  std::string Docstring() const { return Documentation; }
  bool IsEnum() const { return Type == "string" && !Enum.empty(); }
  bool IsInternal() const { return resolvePkg.empty(); }
  bool IsRequired(std::string_view member) const;

 private:
  friend struct ::smelter::api::API;
  // 1 + the shape's place in its API's retired storage; 0 while it is not
  // there. Kept by the API's table bookkeeping.
  size_t retiredSlot_ = 0;
};

struct Paginator {
  util::JsonValue InputTokens;   // JSON "input_token"
  util::JsonValue OutputTokens;  // JSON "output_token"
  std::string LimitKey;          // JSON "limit_key"
  std::string MoreResults;       // JSON "more_results"
  util::SourcePos NameAt;        // the entry's key in the pagination file

  // `[]string{"A", "B"}`; a type-mismatch failure for other values.
  std::string InputTokensString() const;
  std::string OutputTokensString() const;
};

struct Operation {
  ::smelter::api::API* API = nullptr;
  std::string ExportedName;
  std::string Name;
  std::string Documentation;
  HTTPInfo HTTP;
  ShapeRef InputRef;   // JSON "input"
  ShapeRef OutputRef;  // JSON "output"
  std::optional<::smelter::api::Paginator> Paginator;
  util::SourcePos NameAt;  // the operation's key

  bool HasInput() const { return !InputRef.ShapeName.empty(); }
  bool HasOutput() const { return !OutputRef.ShapeName.empty(); }
};

struct WaitAcceptor {
  util::JsonValue Expected;
  std::string Matcher;
  std::string State;
  std::string Argument;

  std::string ExpectedString() const;
};

struct Waiter {
  std::string Name;
  int64_t Delay = 0;
  int64_t MaxAttempts = 0;
  std::string OperationName;                       // JSON "operation"
  ::smelter::api::Operation* Operation = nullptr;  // linked when attached
  std::vector<WaitAcceptor> Acceptors;
  util::SourcePos NameAt;  // the entry's key in the waiter file
};

// One service model.
struct API {
  ::smelter::api::Metadata Metadata;
  std::map<std::string, std::unique_ptr<Operation>> Operations;
  std::map<std::string, std::unique_ptr<Shape>> Shapes;
  std::vector<Waiter> Waiters;
  std::string Documentation;
  bool NoRemoveUnusedShapes = false;
  bool NoRenameToplevelShapes = false;
  bool NoInitMethods = false;
  bool NoStringerMethods = false;
  bool NoConstServiceNames = false;

  bool initialized = false;
  std::string name;  // StructName as Setup fixes it
  // The first two members of one structure, or two operations, whose Go
  // names came out the same: the model keeps one of them, so the package
  // fails when its API file renders, with this text (and, for members, the
  // frame of the shape they are in).
  struct NameClash {
    std::string message;
    std::string frame;
    std::vector<util::SourcePos> at;  // the keys of the two, in the message's order
  };
  std::optional<NameClash> nameClash;
  std::string path;  // directory of the definition file last attached
  // The texts of the files read, which the records' positions point into.
  std::vector<std::shared_ptr<const util::SourceText>> sources;
  // When set, loading keeps every file's document here and notes what the
  // model checks report (see vet.h).
  struct VetRecord* vet = nullptr;

  API() = default;
  API(const API&) = delete;
  API& operator=(const API&) = delete;

  // Loading. Each file is read whole, then taken as the ...Text form takes
  // a text given in memory under that file's name.
  void Attach(const std::string& filename);
  void AttachText(const std::string& filename, std::string text);
  void AttachString(std::string_view text);
  void Setup();

  // Companion files.
  void AttachPaginators(const std::string& filename);
  void AttachDocs(const std::string& filename);
  void AttachWaiters(const std::string& filename);
  void AttachPaginatorsText(const std::string& filename, std::string text);
  void AttachDocsText(const std::string& filename, std::string text);
  void AttachWaitersText(const std::string& filename, std::string text);

  // Service naming and listings. Setup fixes the struct name from
  // the metadata it finds; before that (or when it found none) the name
  // follows the metadata.
  std::string StructName() const;
  std::string PackageName() const;
  std::string InterfacePackageName() const;
  std::string NiceName() const;
  bool UseInitMethods() const { return !NoInitMethods; }
  std::string ProtocolPackage() const;
  std::vector<std::string> OperationNames() const;
  std::vector<Operation*> OperationList() const;
  std::vector<std::string> ShapeNames() const;
  std::vector<Shape*> ShapeList() const;

  static std::string ExportableName(std::string_view name);

  // Normalisation passes, in the order Setup runs them.
  void WriteShapeNames();
  void ResolveReferences();
  void FixStutterNames();
  void RenameExportable();
  void RenameToplevelShapes();
  void UpdateTopLevelShapeReferences();
  void CreateInputOutputShapes();
  Shape* MakeIOShape(const std::string& name);
  void CustomizationPasses();
  void RemoveUnusedShapes();

  // Table bookkeeping: register a shape or operation under a name, retiring
  // (not destroying) whatever was registered there; take one out of its table
  // into retired storage. Links to retired records stay valid.
  Shape* RegisterShape(const std::string& key, std::unique_ptr<Shape> shape);
  void RetireShape(const std::string& key);
  Operation* RegisterOperation(const std::string& key, std::unique_ptr<Operation> op);
  // Moves the operation under `from` to `to` (retiring what was under `to`).
  void RekeyOperation(const std::string& from, const std::string& to);
  void RetireOperation(const std::string& key);
  // Hands over the ownership of a shape held in `Shapes` under its name or
  // in retired storage; null when this API does not own it there. It costs
  // a lookup by name, not a search.
  std::unique_ptr<Shape> ReleaseShape(const Shape* shape);
  // Keeps a member reference alive after it leaves its table.
  void RetireRef(std::unique_ptr<ShapeRef> ref);
  // Keeps a shape that is linked but never registered in Shapes alive for as
  // long as the API.
  Shape* AdoptShape(std::unique_ptr<Shape> shape);

  // `<package>.New(<cfg>)`.
  std::string NewAPIGoCodeWithPkgName(const std::string& cfg) const;

 private:
  // Moves a shape into retired storage, noting its place there.
  Shape* KeepRetired(std::unique_ptr<Shape> shape);

  std::vector<std::unique_ptr<Shape>> retiredShapes_;
  std::vector<std::unique_ptr<Operation>> retiredOperations_;
  std::vector<std::unique_ptr<ShapeRef>> retiredRefs_;
};

// Service customizations.
void KestoCustomizations(API& a);
void NimbrelCustomizations(API& a);
void TabulonstreamsCustomizations(API& a);

// Documentation comments.
std::string Docstring(std::string_view html);
std::string Wrap(std::string_view text, int width);
std::string Commentify(std::string_view text);

}  // namespace smelter::api
