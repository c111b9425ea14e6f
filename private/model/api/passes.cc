// Normalisation passes.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::writeShapeNames() { throw util::Failure("not implemented yet"); }
void API::resolveReferences() { throw util::Failure("not implemented yet"); }
void API::fixStutterNames() { throw util::Failure("not implemented yet"); }
void API::renameExportable() { throw util::Failure("not implemented yet"); }
void API::renameToplevelShapes() { throw util::Failure("not implemented yet"); }
void API::updateTopLevelShapeReferences() { throw util::Failure("not implemented yet"); }
void API::createInputOutputShapes() { throw util::Failure("not implemented yet"); }
Shape* API::makeIOShape(const std::string&) { throw util::Failure("not implemented yet"); }
void API::removeUnusedShapes() { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
