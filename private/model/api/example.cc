// The example file and its input walker.
#include "private/model/api/api.h"
#include "private/util/failure.h"

namespace smelter::api {

// Every body here throws util::Failure with the same text before any string is built, so a caller
// gets an exception and not an empty result. The traverse functions leave their parameters unnamed
// because they read none of them, so even a null Shape pointer leads to the same throw.
std::string API::ExampleGoCode() { throw util::Failure("not implemented yet"); }
std::string Operation::Example() const { throw util::Failure("not implemented yet"); }
std::string Operation::ExampleInput() const { throw util::Failure("not implemented yet"); }
std::string example::traverseAny(const Shape*, bool, bool) { throw util::Failure("not implemented yet"); }
std::string example::traverseStruct(const Shape*, bool, bool) { throw util::Failure("not implemented yet"); }
std::string example::traverseList(const Shape*, bool, bool) { throw util::Failure("not implemented yet"); }
std::string example::traverseMap(const Shape*, bool, bool) { throw util::Failure("not implemented yet"); }
std::string example::traverseScalar(const Shape*, bool, bool) { throw util::Failure("not implemented yet"); }

}  // namespace smelter::api
