// Struct field tags: the wire traits of a member, or of a structure itself,
// as `key:"value"` items that the runtime's protocol packages read.
#include <string>
#include <string_view>

#include "private/model/api/api.h"
#include "private/model/api/render_names.h"
#include "private/util/failure.h"
#include "private/util/goquote.h"
#include "private/util/unicode_class.h"

namespace smelter::api {
namespace {

const std::string& FirstNonEmpty(const std::string& a, const std::string& b) { return a.empty() ? b : a; }

std::string TimestampFormat(const ShapeRef& ref) {
  if (ref.Location == "header") return "rfc822";
  const std::string protocol = ref.API != nullptr ? ref.API->Metadata.Protocol : std::string();
  if (protocol == "tarn" || protocol == "query" || protocol == "rest-xml") return "iso8601";
  if (protocol == "json" || protocol == "rest-json") return "unix";
  return "";
}

// Collects the items; a value that cannot stand between the double quotes of
// a tag is refused: a backquote or a control character would end the tag, a
// double quote the item, and a backslash would start an escape, so that the
// runtime would read another value or none.
class TagItems {
 public:
  explicit TagItems(const ShapeRef& ref) : ref_(ref) {}

  void Add(std::string_view key, const std::string& value) {
    for (unsigned char c : value) {
      if (c == '`' || c == '"' || c == '\\' || c < 0x20 || c == 0x7F) {
        Refuse(key, value, "a backquote, a double quote, a backslash or a control character");
      }
    }
    // Nor can Go source hold a byte order mark or a byte that is not UTF-8.
    for (size_t i = 0, len = 1; i < value.size(); i += len) {
      int32_t r = util::DecodeRune(value, i, &len);
      if (r < 0 || r == 0xFEFF) Refuse(key, value, "a byte order mark or a byte that is not UTF-8");
    }
    if (!text_.empty()) text_ += ' ';
    text_ += key;
    text_ += ":\"";
    text_ += value;
    text_ += '"';
  }

  std::string Tag() const { return "`" + text_ + "`"; }

 private:
  [[noreturn]] void Refuse(std::string_view key, const std::string& value, std::string_view what) const {
    throw util::Failure(Describe("reference to shape", ref_.ShapeName) + ": struct tag " + std::string(key) +
                        " value " + util::GoQuote(value) + " holds " + std::string(what));
  }

  const ShapeRef& ref_;
  std::string text_;
};

}  // namespace

namespace {

// The tag of a reference `ref` to the shape `s`.
std::string RefTags(const ShapeRef& ref, const Shape& s, bool toplevel, bool isRequired) {
  TagItems tag(ref);
  if (!ref.Location.empty() || !s.Location.empty()) tag.Add("location", FirstNonEmpty(ref.Location, s.Location));
  if (!ref.LocationName.empty() || !s.LocationName.empty()) {
    tag.Add("locationName", FirstNonEmpty(ref.LocationName, s.LocationName));
  }
  if (!ref.QueryName.empty()) tag.Add("queryName", ref.QueryName);
  if (!s.MemberRef.LocationName.empty()) tag.Add("locationNameList", s.MemberRef.LocationName);
  if (!s.KeyRef.LocationName.empty()) tag.Add("locationNameKey", s.KeyRef.LocationName);
  if (!s.ValueRef.LocationName.empty()) tag.Add("locationNameValue", s.ValueRef.LocationName);
  if (s.Min > 0) tag.Add("min", std::to_string(s.Min));
  tag.Add("type", s.Type);
  if (s.Type == "timestamp") tag.Add("timestampFormat", TimestampFormat(ref));
  if (s.Flattened || ref.Flattened) tag.Add("flattened", "true");
  if (ref.XMLAttribute) tag.Add("xmlAttribute", "true");
  if (isRequired) tag.Add("required", "true");
  if (s.Type == "string" && !s.Enum.empty()) tag.Add("enum", ref.ShapeName);
  if (toplevel) {
    if (!s.Payload.empty()) tag.Add("payload", s.Payload);
    const std::string& prefix = FirstNonEmpty(ref.XMLNamespace.Prefix, s.XMLNamespace.Prefix);
    if (!prefix.empty()) tag.Add("xmlPrefix", prefix);
    const std::string& uri = FirstNonEmpty(ref.XMLNamespace.URI, s.XMLNamespace.URI);
    if (!uri.empty()) tag.Add("xmlURI", uri);
  }
  return tag.Tag();
}

}  // namespace

std::string ShapeRef::GoTags(bool toplevel, bool isRequired) const {
  if (Shape == nullptr) throw util::Failure("missing shape definition on reference for " + GoString()).At(ShapeAt);
  return RefTags(*this, *Shape, toplevel, isRequired);
}

std::string Shape::MetadataTags() const {
  ShapeRef self;
  self.ShapeName = ShapeName;
  self.API = API;
  return RefTags(self, *this, true, false);
}

}  // namespace smelter::api
