// Service naming, listings and table bookkeeping.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

std::string API::StructName() { throw util::Failure("not implemented yet"); }
std::string API::PackageName() { throw util::Failure("not implemented yet"); }
std::string API::InterfacePackageName() { throw util::Failure("not implemented yet"); }
std::string API::NiceName() const { throw util::Failure("not implemented yet"); }
std::string API::ProtocolPackage() const { throw util::Failure("not implemented yet"); }
std::vector<std::string> API::OperationNames() const { throw util::Failure("not implemented yet"); }
std::vector<Operation*> API::OperationList() const { throw util::Failure("not implemented yet"); }
std::vector<std::string> API::ShapeNames() const { throw util::Failure("not implemented yet"); }
std::vector<Shape*> API::ShapeList() const { throw util::Failure("not implemented yet"); }
Shape* API::registerShape(const std::string&, std::unique_ptr<Shape>) { throw util::Failure("not implemented yet"); }
void API::retireShape(const std::string&) { throw util::Failure("not implemented yet"); }
Operation* API::registerOperation(const std::string&, std::unique_ptr<Operation>) { throw util::Failure("not implemented yet"); }
void API::rekeyOperation(const std::string&, const std::string&) { throw util::Failure("not implemented yet"); }
void API::retireRef(std::unique_ptr<ShapeRef>) { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
