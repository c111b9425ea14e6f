// Shared pieces of the model-file fuzz targets: the fuzz input becomes a file
// beside an otherwise fixed small service, which the target then loads.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "private/model/api/api.h"
#include "private/model/gen/package.h"
#include "private/util/failure.h"
#include "private/util/fileutil.h"

namespace smelter::fuzz {

// A per-process directory holding the fixed definition file.
inline const std::string& WorkDir() {
  static const std::string dir = [] {
    std::string d = "/tmp/smelter-fuzz-" + std::to_string(::getpid());
    if (!util::MakeDirs(d)) std::abort();
    util::WriteFileAtomic(d + "/api-2.json", R"json({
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
})json");
    return d;
  }();
  return dir;
}

inline std::string WriteInput(const char* name, const uint8_t* data, size_t size) {
  std::string path = WorkDir() + "/" + name;
  util::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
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
