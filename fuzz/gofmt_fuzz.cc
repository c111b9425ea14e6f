// Formats arbitrary bytes: the formatter must return a result (formatted text
// or an error) without crashing, hanging or touching memory it does not own.
//
// With SMELTER_FUZZ_IDEMPOTENCE=1 in the environment, formatting the output
// of a whole file again must also give the same text. (Fragments are left
// out: re-indenting their block comments changes them each time, in the
// reference layout too.) Even for files the reference is not idempotent on
// every odd comment placement, so a finding of that kind has to be checked
// against scripts/reference-gofmt before it counts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "private/util/gofmt.h"
#include "private/util/gofmt/format.h"

namespace {

bool CheckIdempotence() {
  static const bool on = [] {
    const char* v = std::getenv("SMELTER_FUZZ_IDEMPOTENCE");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return on;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  smelter::gofmt::FormatResult first = smelter::gofmt::Format(src);
  if (!first.ok || !CheckIdempotence() || !smelter::gofmt::StartsWithPackageClause(src)) {
    return 0;
  }
  smelter::gofmt::FormatResult second = smelter::gofmt::Format(first.output);
  if (!second.ok || second.output != first.output) {
    std::fprintf(stderr, "formatting the output again %s\n",
                 second.ok ? "changes it" : ("fails: " + second.error).c_str());
    std::abort();
  }
  return 0;
}
