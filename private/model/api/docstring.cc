// Documentation file and comment form.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::AttachDocs(const std::string&) { throw util::Failure("not implemented yet"); }
std::string docstring(std::string_view) { throw util::Failure("not implemented yet"); }
std::string wrap(std::string_view, int) { throw util::Failure("not implemented yet"); }
std::string commentify(std::string_view) { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
