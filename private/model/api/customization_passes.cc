// Per-service customizations.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

void API::customizationPasses() { throw util::Failure("not implemented yet"); }
void kestoCustomizations(API&) { throw util::Failure("not implemented yet"); }
void nimbrelCustomizations(API&) { throw util::Failure("not implemented yet"); }
void tabulonstreamsCustomizations(API&) { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
