// Operation declarations and interface signatures.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string Operation::GoCode() const { throw util::Failure("not implemented yet"); }
std::string Operation::InterfaceSignature() const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
