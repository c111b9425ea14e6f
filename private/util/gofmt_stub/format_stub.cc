// Placeholder until the formatter lands: returns the source unchanged.
#include "private/util/gofmt.h"

namespace smelter::gofmt {
FormatResult Format(std::string_view source, const FormatOptions&) { return {true, std::string(source), {}}; }
}  // namespace smelter::gofmt
