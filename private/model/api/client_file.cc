// The service client file.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string API::ServiceGoCode() { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
