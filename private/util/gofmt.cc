#include "private/util/gofmt.h"

#include "private/util/failure.h"

namespace smelter::util {

std::string GoFmt(std::string_view source) {
  gofmt::FormatResult r = gofmt::Format(source);
  if (!r.ok) {
    std::string msg = r.error;
    msg += "\nOriginal code:\n";
    msg += source;
    throw Failure(msg);
  }
  return std::move(r.output);
}

}  // namespace smelter::util
