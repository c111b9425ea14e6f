// Formats arbitrary bytes: the formatter must return a result (formatted text
// or an error) without crashing, and formatting its output again must give
// the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "private/util/gofmt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  smelter::gofmt::FormatResult first = smelter::gofmt::Format(src);
  if (!first.ok) return 0;
  smelter::gofmt::FormatResult second = smelter::gofmt::Format(first.output);
  if (!second.ok || second.output != first.output) {
    std::fprintf(stderr, "formatting the output again %s\n",
                 second.ok ? "changes it" : ("fails: " + second.error).c_str());
    std::abort();
  }
  return 0;
}
