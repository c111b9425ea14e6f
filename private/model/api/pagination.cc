// Pagination file and token literals.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::AttachPaginators(const std::string&) { throw util::Failure("not implemented yet"); }
std::string Paginator::InputTokensString() const { throw util::Failure("not implemented yet"); }
std::string Paginator::OutputTokensString() const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
