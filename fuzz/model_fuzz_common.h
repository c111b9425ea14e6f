// Shared pieces of the model-file fuzz targets: the fuzz input is taken as
// the text of one file of an otherwise fixed small service.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "private/model/api/api.h"
#include "private/model/gen/package.h"
#include "private/util/failure.h"

namespace smelter::fuzz {

// Where the fuzzed files stand, for their messages: nothing is read from or
// written to disk.
inline constexpr char kDefinitionPath[] = "fuzz/widgets/2015-06-30/api-2.json";

// The fixed small service that a companion file is attached to.
inline constexpr std::string_view kDefinition = R"json({
  "metadata": {"apiVersion": "2015-06-30", "endpointPrefix": "widgets", "protocol": "rest-json",
               "serviceFullName": "Widget Service", "serviceAbbreviation": "Widgets"},
  "operations": {
    "ListWidgets": {"name": "ListWidgets", "http": {"method": "GET", "requestUri": "/widgets"},
                    "input": {"shape": "ListWidgetsRequest"}, "output": {"shape": "ListWidgetsResponse"}},
    "DescribeWidget": {"name": "DescribeWidget", "input": {"shape": "DescribeWidgetRequest"}}
  },
  "shapes": {
    "ListWidgetsRequest": {"type": "structure", "members": {"NextToken": {"shape": "String"},
                           "MaxResults": {"shape": "Integer"}}},
    "ListWidgetsResponse": {"type": "structure", "members": {"NextToken": {"shape": "String"},
                            "Widgets": {"shape": "WidgetList"}}},
    "DescribeWidgetRequest": {"type": "structure", "required": ["Name"], "members": {"Name": {"shape": "String"}}},
    "WidgetList": {"type": "list", "member": {"shape": "Widget"}},
    "Widget": {"type": "structure", "members": {"Name": {"shape": "String"}, "State": {"shape": "State"}}},
    "State": {"type": "string", "enum": ["running", "stopped"]},
    "String": {"type": "string"},
    "Integer": {"type": "integer"}
  }
})json";

// The fuzz input as a file's text.
inline std::string Input(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Renders every file of the service's package; failures of the model's own
// kind are expected outcomes, anything else is a finding.
inline void RenderAll(const api::API& a) {
  const gen::Package package = gen::RenderPackage(a, gen::PackageOptions{}, [] { return false; });
  for (const gen::RenderedFile& file : package.files) {
    if (!file.failure) continue;
    try {
      std::rethrow_exception(file.failure);
    } catch (const util::Failure&) {
    }
  }
}

}  // namespace smelter::fuzz
