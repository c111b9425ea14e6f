// Fuzzes the loading of one companion file kind (chosen at build time with
// SMELTER_FUZZ_COMPANION = 1 documentation, 2 pagination, 3 waiters) attached
// to a fixed service, then the pipeline and every renderer.
#include "fuzz/model_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace smelter;
  api::API a;
  a.Attach(fuzz::WorkDir() + "/api-2.json");
  try {
#if SMELTER_FUZZ_COMPANION == 1
    a.AttachDocs(fuzz::WriteInput("docs-2.json", data, size));
#elif SMELTER_FUZZ_COMPANION == 2
    a.AttachPaginators(fuzz::WriteInput("paginators-1.json", data, size));
#else
    a.AttachWaiters(fuzz::WriteInput("waiters-2.json", data, size));
#endif
    a.Setup();
  } catch (const util::Failure&) {
    return 0;
  }
  fuzz::RenderAll(a);
  return 0;
}
