#include "private/util/gofmt.h"

#include "private/util/failure.h"
#include "private/util/gofmt_split.h"
#include "private/util/parallel.h"

namespace smelter::util {
namespace {

// Files below this size are formatted in one piece; larger ones in pieces of
// about this size, in parallel on the scheduler.
constexpr size_t kPieceSize = 96 * 1024;

}  // namespace

std::string GoFmt(std::string_view source, const gofmt::FormatOptions& options) {
  if (source.size() >= 2 * kPieceSize) {
    if (std::optional<std::string> out = FormatInPieces(source, kPieceSize, Parallelism(), options)) {
      return std::move(*out);
    }
  }
  gofmt::FormatResult r = gofmt::Format(source, options);
  if (!r.ok) {
    std::string msg = r.error;
    msg += "\nOriginal code:\n";
    msg += source;
    throw Failure(msg);
  }
  return std::move(r.output);
}

}  // namespace smelter::util
