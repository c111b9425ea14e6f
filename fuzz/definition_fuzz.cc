// Fuzzes the definition file: reading, the whole pipeline and every renderer
// (the formatter included) on whatever the reader made of the input.
#include "fuzz/model_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace smelter;
  api::API a;
  try {
    a.AttachText(fuzz::kDefinitionPath, fuzz::Input(data, size));
    a.Setup();
  } catch (const util::Failure&) {
    return 0;
  }
  fuzz::RenderAll(a);
  return 0;
}
