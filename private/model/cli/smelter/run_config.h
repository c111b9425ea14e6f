// The run's configuration, made once at start-up from the options and the
// environment (SERVICES, SMELTER_JOBS) and passed down by const reference:
// nothing reads the environment after it is made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "private/model/cli/smelter/options.h"
#include "private/model/gen/package.h"

namespace smelter::cli {

struct RunConfig {
  Options options;
  // The value of SERVICES as it stands (empty when unset), and its
  // ","-separated elements, not trimmed, in order; empty elements kept.
  std::string services;
  std::vector<std::string> serviceNames;
  size_t jobs = 1;  // the tasks that run at once

  RunConfig() = default;
  explicit RunConfig(Options opts, std::string servicesValue = {}, size_t jobCount = 1);

  // Whether SERVICES lets the package through: an empty value lets every
  // package through; otherwise one of its elements must equal the name.
  bool Selects(std::string_view package) const;
  // Where and how the packages are rendered.
  gen::PackageOptions PackageOptions() const;
};

// The configuration from the parsed options and the environment's values
// (empty when unset); nothing, with the message for standard error, when
// SMELTER_JOBS is not a positive whole number.
struct ConfigResult {
  std::optional<RunConfig> config;
  std::string error;
};
ConfigResult MakeRunConfig(const Options& opts, std::string_view servicesValue, std::string_view jobsValue);

}  // namespace smelter::cli
