// Character classes from the generated Unicode tables.
#include "private/util/unicode_class.h"

#include <algorithm>
#include <iterator>

namespace smelter::util {
namespace {

struct UnicodeRange {
  int32_t lo;
  int32_t hi;
};

#include "private/util/unicode_tables.inc"

template <size_t N>
bool inRanges(const UnicodeRange (&table)[N], int32_t r) {
  const UnicodeRange* end = table + N;
  const UnicodeRange* it = std::upper_bound(table, end, r, [](int32_t v, const UnicodeRange& g) { return v < g.lo; });
  return it != table && r <= std::prev(it)->hi;
}

}  // namespace

bool IsGoPrint(int32_t r) { return inRanges(kPrintRanges, r); }
bool IsGoLetter(int32_t r) { return inRanges(kLetterRanges, r); }
bool IsGoDigit(int32_t r) { return inRanges(kDigitRanges, r); }

}  // namespace smelter::util
