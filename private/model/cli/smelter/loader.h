// Loading one service in the main flow: the definition file, the companion
// files that exist, the normalisation pipeline, the SERVICES filter and the
// output directories.
#pragma once

#include <memory>
#include <string>

#include "private/model/cli/smelter/job.h"

namespace smelter::cli {

// The job for the model file, or null when the service is skipped (an
// excluded package, or one that SERVICES does not select). Failures of the
// loading (a file that cannot be opened, a bad companion file, the pipeline)
// are raised. Companion status lines go to standard output.
std::unique_ptr<generateInfo> newGenerateInfo(const std::string& modelFile, const std::string& svcPath);

// The companion path: every "api-2.json" in the model path replaced.
std::string CompanionPath(std::string_view modelFile, std::string_view companionName);

}  // namespace smelter::cli
