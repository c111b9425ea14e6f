// Small service models for the renderer tests, loaded from definition text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "private/model/api/api.h"
#include "private/util/failure.h"
#include "private/util/gofmt.h"
#include "private/util/json.h"
#include "tests/unit/render_judges.h"

namespace smelter::api::testing {

// A service loaded from definition text (the pipeline runs). Text that is
// not exactly one JSON value fails the test: a fixture that does not parse
// would leave a model with nothing in it, and the test would test nothing.
inline std::unique_ptr<API> LoadModel(std::string_view json) {
  rapidjson::Document doc;
  std::string error;
  if (!util::ParseWholeJsonValue(json, doc, &error))
    ADD_FAILURE() << "malformed model fixture: " << error << "\n" << json;
  auto a = std::make_unique<API>();
  a->AttachString(json);
  return a;
}

// The definition text of a small rest-json service named Widgets, with the
// given operations and shapes objects (JSON members without braces).
inline std::string WidgetsModel(std::string_view operations, std::string_view shapes,
                                std::string_view metadataExtra = "") {
  std::string m = R"({"metadata": {"apiVersion": "2015-06-30", "endpointPrefix": "widgets",
    "serviceFullName": "Widgets", "protocol": "rest-json", "signatureVersion": "v4")";
  if (!metadataExtra.empty()) m += ", " + std::string(metadataExtra);
  m += "}, \"operations\": {" + std::string(operations) + "}, \"shapes\": {" + std::string(shapes) + "}}";
  return m;
}

// Rendered Go in canonical layout, for comparisons that must not depend on
// the white space a template writes (indentation, blank lines, the line
// feeds around the whole): compare GoDecls(rendered) with GoDecls(expected).
// GoDecls takes declarations (imports included), GoStmts the statements of
// a function body, GoMethods the method lines of an interface.
inline std::string TrimmedSpace(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\n");
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(" \t\n") - b + 1));
}
inline std::string GoDecls(std::string_view code) { return TrimmedSpace(util::GoFmt(TrimmedSpace(code))); }
inline std::string GoStmts(std::string_view code) { return GoDecls("func _() {\n" + TrimmedSpace(code) + "\n}"); }
inline std::string GoMethods(std::string_view code) {
  return GoDecls("type _ interface {\n" + TrimmedSpace(code) + "\n}");
}

// The text of the failure `fn` raises; fails the test when it raises none.
template <typename Fn>
std::string FailureText(Fn fn) {
  try {
    fn();
  } catch (const util::Failure& f) {
    return f.what();
  }
  ADD_FAILURE() << "no failure raised";
  return "";
}

}  // namespace smelter::api::testing
