// Waiter file and waiters.go.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::AttachWaiters(const std::string&) { throw util::Failure("not implemented yet"); }
std::string API::WaitersGoCode() { throw util::Failure("not implemented yet"); }
std::string Waiter::GoCode() const { throw util::Failure("not implemented yet"); }
std::string WaitAcceptor::ExpectedString() const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
