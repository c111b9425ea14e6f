// Structure and enumeration declarations.
#include <string>

#include "private/model/api/render_names.h"
#include "private/model/gen/generators.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/template.h"

namespace smelter::gen {
namespace {

// Every line of a comment text behind one tab, so that member comments
// stand at the members' indentation.
std::string Indented(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed ends at its last byte, so the copy below stays in range: for
    // "ab\ncd" the second pass has start 3 and end 4 and appends "cd".
    if (end == std::string::npos) end = text.size() - 1;
    if (end > start) out += '\t';
    out.append(text, start, end - start + 1);
    start = end + 1;
  }
  return out;
}

std::string StringerMethods(const Shape& s);

// Fields come out in the order of MemberNames, and the first bad member ends the rendering with a
// failure.
std::string StructureCode(const Shape& s, ImportSet* imports) {
  CheckGoName(s.ShapeName, [&] { return Describe("shape", s.ShapeName); });
  util::Printer p;
  util::Printer::Scope vars(p, {{"S", s.ShapeName}});
  p.Emit(R"go(
$DOC$type $S$ struct {
)go",
         {{"DOC", CommentFormOf(s.Documentation)}});

  for (const std::string& name : s.MemberNames()) {
    util::TraceFrame frame("member " + name);
    const ShapeRef* ref = s.MemberRefs.at(name).get();
    // The reference may be null here; that is reported only after the name has been checked, so
    // the position falls back to an empty one.
    util::TraceAt at(ref ? ref->NameAt : util::SourcePos{});
    CheckGoIdentifier(name, [&] { return MemberOf(name, s); });
    if (ref == nullptr || ref->Shape == nullptr) {
      throw util::Failure("missing shape definition on reference for " + (ref ? *ref : ShapeRef()).GoString())
          .At(ref ? ref->ShapeAt : util::SourcePos{});
    }
    const ShapeRef& member = *ref;
    // A streaming payload's type takes the place of the member's usual Go type; an empty string
    // means that the usual one applies.
    std::string type = s.StreamingPayloadType(name, member, imports);
    if (type.empty()) type = member.GoType(imports);
    p.Emit(R"go(
$DOC$	$N$ $T$ $TAG$

)go",
           {{"DOC", Indented(CommentFormOf(member.Docstring()))},
            {"N", name},
            {"T", type},
            {"TAG", member.GoTags(false, s.IsRequired(name))}});
  }

  // The "-" tags keep this field out of JSON and XML. Its type exists to carry the structure's own
  // tags, on SDKShapeTraits.
  p.Emit(R"go(
	metadata$S$  `json:"-" xml:"-"`
}

type metadata$S$ struct {
	SDKShapeTraits bool $TAG$
}
)go",
         {{"TAG", s.MetadataTags()}});

  // A shape without an API still gets the methods; only an API that sets NoStringerMethods leaves
  // them out.
  if (s.API == nullptr || !s.API->NoStringerMethods) p.Append(StringerMethods(s));
  return p.Take();
}

// With GoString calling String, Go's %v and %#v print the same text.
std::string StringerMethods(const Shape& s) {
  util::Printer p;
  p.Emit(R"go(

// String returns the string representation
func (s $S$) String() string {
	return qorutil.Prettify(s)
}

// GoString returns the string representation
func (s $S$) GoString() string {
	return s.String()
}
)go",
         {{"S", s.ShapeName}});
  return p.Take();
}

std::string EnumerationCode(const Shape& s) {
  util::Printer p;
  util::Printer::Scope vars(p, {{"S", s.ShapeName}});
  p.Emit(R"go(
$DOC$const (
)go",
         {{"DOC", CommentFormOf(s.Documentation)}});
  for (size_t i = 0; i < s.Enum.size(); ++i) {
    // Enum and EnumConsts are matched by index. With three values and two constants, i = 2 hands
    // CheckGoIdentifier an empty name instead of reading past the end.
    const std::string constName = i < s.EnumConsts.size() ? s.EnumConsts[i] : std::string();
    CheckGoIdentifier(constName, [&] { return EnumConstOf(constName, s); });
    p.Emit(R"go(
	// @enum $S$
	$C$ = $V$
)go",
           {{"C", constName}, {"V", util::GoQuote(s.Enum[i])}});
  }
  p.Append(")\n");
  return p.Take();
}

}  // namespace

// The frame covers all rendering below, so a failure in a member carries the shape's name too.
// Types other than structures and enumerations are refused.
std::string ShapeGoCodeSource(const Shape& s, ImportSet* imports) {
  util::TraceFrame frame("shape " + s.ShapeName);
  if (s.Type == "structure") return StructureCode(s, imports);
  if (s.IsEnum()) return EnumerationCode(s);
  throw util::Failure("Cannot generate toplevel shape for " + s.Type).At(s.TypeAt);
}

}  // namespace smelter::gen
