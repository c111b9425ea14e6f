// Provisional classes (ASCII exact, other characters approximated); the
// generated tables replace this file.
#include "private/util/unicode_class.h"

namespace smelter::util {

bool IsGoPrint(int32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7F;
  if (r < 0xA0) return false;
  if (r == 0xAD || (r >= 0x200B && r <= 0x200F) || r == 0x2028 || r == 0x2029 || r == 0xFEFF) return false;
  return r <= 0x10FFFF;
}

bool IsGoLetter(int32_t r) {
  if (r < 0x80) return (r >= 'a' && r <= 'z') || (r >= 'A' && r <= 'Z');
  return r >= 0xC0;
}

bool IsGoDigit(int32_t r) { return r >= '0' && r <= '9'; }

}  // namespace smelter::util
