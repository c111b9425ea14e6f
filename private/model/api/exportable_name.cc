// Exportable names and enumeration constant names.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string API::ExportableName(std::string_view) { throw util::Failure("not implemented yet"); }
std::string Shape::EnumName(size_t) const { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
