// Structure and enumeration declarations.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

// Each of these renderers throws util::Failure whatever the record holds, so a caller gets no text
// back from them.
std::string ShapeRef::Docstring() const { throw util::Failure("not implemented yet"); }
std::string Shape::GoCode() const { throw util::Failure("not implemented yet"); }
std::string Shape::goCodeStringers() const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
