// The API file and the imports set.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::resetImports() { throw util::Failure("not implemented yet"); }
std::string API::importsGoCode() const { throw util::Failure("not implemented yet"); }
std::string API::APIGoCode() { throw util::Failure("not implemented yet"); }
std::string API::NewAPIGoCodeWithPkgName(const std::string&) { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
