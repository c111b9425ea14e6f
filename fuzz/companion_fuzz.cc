// Fuzzes the loading of one companion file kind (chosen at build time with
// SMELTER_FUZZ_COMPANION = 1 documentation, 2 pagination, 3 waiters) attached
// to a fixed service, then the pipeline and every renderer.
#include "fuzz/model_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace smelter;
  api::API a;
  a.AttachText(fuzz::kDefinitionPath, std::string(fuzz::kDefinition));
  try {
#if SMELTER_FUZZ_COMPANION == 1
    a.AttachDocsText("fuzz/widgets/2015-06-30/docs-2.json", fuzz::Input(data, size));
#elif SMELTER_FUZZ_COMPANION == 2
    a.AttachPaginatorsText("fuzz/widgets/2015-06-30/paginators-1.json", fuzz::Input(data, size));
#else
    a.AttachWaitersText("fuzz/widgets/2015-06-30/waiters-2.json", fuzz::Input(data, size));
#endif
    a.Setup();
  } catch (const util::Failure&) {
    return 0;
  }
  fuzz::RenderAll(a);
  return 0;
}
