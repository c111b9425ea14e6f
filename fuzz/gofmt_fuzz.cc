// Formats arbitrary bytes: the formatter must return a result (formatted text
// or an error) without crashing, hanging or touching memory it does not own;
// so must formatting a source that parses with the simplifications and a
// rewrite rule.
//
// With SMELTER_FUZZ_IDEMPOTENCE=1 in the environment, formatting the output
// again must also give the same text, unless the reference layout
// (scripts/reference-gofmt) changes that output in the same way: it is not
// idempotent itself on some placements of block comments.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "private/util/gofmt.h"

namespace {

bool CheckIdempotence() {
  static const bool on = [] {
    const char* v = std::getenv("SMELTER_FUZZ_IDEMPOTENCE");
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return on;
}

// The reference layout of text, or nothing when it rejects the text.
bool Reference(std::string_view text, std::string* out) {
  char path[] = "/tmp/gofmt_fuzz.XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  std::string cmd = std::string(SMELTER_SOURCE_DIR "/scripts/reference-gofmt <") + path;
  FILE* p = written ? popen(cmd.c_str(), "r") : nullptr;
  if (p != nullptr) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  }
  bool ok = p != nullptr && pclose(p) == 0;
  ::unlink(path);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view src(reinterpret_cast<const char*>(data), size);
  // Deep trees are walked on the scheduler's stacks, as the command does.
  static const smelter::gofmt::FormatOptions options{.runner = smelter::util::SchedulerRunner()};
  smelter::gofmt::FormatResult first = smelter::gofmt::Format(src, options);
  if (!first.ok) return 0;
  // The simplifications and a rewrite rule on every source that parses.
  static const smelter::gofmt::FormatOptions passes = [] {
    smelter::gofmt::FormatOptions o = options;
    std::string error;
    o.simplify = true;
    o.rewrite = smelter::gofmt::ParseRewriteRule("a + b -> (b + a)", &error);
    return o;
  }();
  (void)smelter::gofmt::Format(src, passes);
  if (!CheckIdempotence()) return 0;
  smelter::gofmt::FormatResult second = smelter::gofmt::Format(first.output, options);
  if (second.ok && second.output == first.output) return 0;
  std::string reference;
  if (second.ok && Reference(first.output, &reference) && reference == second.output) return 0;
  std::fprintf(stderr, "formatting the output again %s\n",
               second.ok ? "changes it" : ("fails: " + second.error).c_str());
  std::abort();
}
