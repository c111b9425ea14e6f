// Type mapping.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string ShapeRef::GoType() const { throw util::Failure("not implemented yet"); }
std::string ShapeRef::GoTypeWithPkgName() const { throw util::Failure("not implemented yet"); }
std::string ShapeRef::GoTypeElem() const { throw util::Failure("not implemented yet"); }
std::string ShapeRef::GoString() const { throw util::Failure("not implemented yet"); }
std::string Shape::goType(bool) const { throw util::Failure("not implemented yet"); }
std::string Shape::GoTypeElem() const { throw util::Failure("not implemented yet"); }
std::string Shape::streamingPayloadType(const std::string&, const ShapeRef&) const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
