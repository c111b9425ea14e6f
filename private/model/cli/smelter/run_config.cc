/*
 * Gathers the options, the SERVICES filter and the job count into one RunConfig. MakeRunConfig
 * checks the job count first, so a RunConfig is built only with a usable one.
 */
#include "private/model/cli/smelter/run_config.h"

#include <algorithm>
#include <utility>

#include "private/model/cli/smelter/pool.h"
#include "private/util/goquote.h"

namespace smelter::cli {

RunConfig::RunConfig(Options opts, std::string servicesValue, size_t jobCount)
    : options(std::move(opts)), services(std::move(servicesValue)), jobs(jobCount) {
  // Without this return an empty value would be split into one empty name.
  if (services.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t comma = services.find(',', start);
    // Names are kept as written, neither trimmed nor dropped when empty: "a, b" gives "a" and "
    // b", and the second does not select package b.
    serviceNames.push_back(services.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

bool RunConfig::Selects(std::string_view package) const {
  return services.empty() || std::find(serviceNames.begin(), serviceNames.end(), package) != serviceNames.end();
}

gen::PackageOptions RunConfig::PackageOptions() const {
  // -vet lists nothing, whatever else is asked.
  return gen::PackageOptions{
      .root = options.Path, .goConventions = options.GoConventions, .listAPI = !options.API.empty() && !options.Vet};
}

ConfigResult MakeRunConfig(const Options& opts, std::string_view servicesValue, std::string_view jobsValue) {
  ConfigResult out;
  const std::optional<size_t> jobs = JobCount(jobsValue);
  if (!jobs) {
    // Reached for values such as "0" or "4x"; config then stays empty.
    out.error = "smelter: SMELTER_JOBS=" + util::MessageText(jobsValue) + " is not a positive whole number\n";
    return out;
  }
  out.config.emplace(opts, std::string(servicesValue), *jobs);
  return out;
}

}  // namespace smelter::cli
