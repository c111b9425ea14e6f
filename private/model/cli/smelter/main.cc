#include <malloc.h>

#include "private/model/cli/smelter/driver.h"
#include "private/model/cli/smelter/signals.h"
#include "private/util/std_descriptors.h"

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor would be taken
  // by a generated file, and messages would land in it.
  smelter::util::OpenClosedStandardDescriptors();
  smelter::cli::InstallSignalHandlers();
  // The run builds and drops many large texts and trees: keep freed memory
  // in the process instead of returning it to the system and faulting it back
  // in moments later.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  return smelter::cli::Run(argc, argv);
}
