// Struct field tags.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string ShapeRef::GoTags(bool, bool) const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
