// Shape bookkeeping: copies, renames, back-references, members.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::unique_ptr<Shape> Shape::Clone() const { throw util::Failure("not implemented yet"); }
void Shape::Rename(const std::string&) { throw util::Failure("not implemented yet"); }
void Shape::removeRef(const ShapeRef*) { throw util::Failure("not implemented yet"); }
std::vector<std::string> Shape::MemberNames() const { throw util::Failure("not implemented yet"); }
bool Shape::IsRequired(std::string_view) const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
