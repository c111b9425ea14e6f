// One generation job: a loaded service model and where its package goes.
#pragma once

#include <memory>
#include <string>

#include "private/model/api/api.h"

namespace smelter::cli {

struct generateInfo {
  std::unique_ptr<api::API> API;  // owned by the job, and so by its task
  std::string PackageDir;         // output directory of the service's package
  bool GoConventions = false;     // canonical doc comments, Go's generated-code line

  // The job stands for its model.
  api::API* operator->() const { return API.get(); }
  api::API& operator*() const { return *API; }
};

}  // namespace smelter::cli
