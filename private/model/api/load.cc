// Reading definition files and running the pipeline.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::Attach(const std::string&) { throw util::Failure("not implemented yet"); }
void API::AttachString(std::string_view) { throw util::Failure("not implemented yet"); }
void API::Setup() { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
