# End to end: generated packages for every bundled sample compile and vet
# against the runtime stand-in (tests/sdk); skipped without a Go toolchain.
add_test(NAME e2e_go_vet
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/go_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e $<IF:$<BOOL:${SMELTER_GOFMT_STUB}>,ON,OFF>)
set_tests_properties(e2e_go_vet PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
# The same with -goConventions, judged by the stock gofmt.
if(EXISTS /usr/bin/gofmt)
  add_test(NAME e2e_go_vet_go_conventions
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/go_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/e2e-go-conventions $<IF:$<BOOL:${SMELTER_GOFMT_STUB}>,ON,OFF> go-conventions)
  set_tests_properties(e2e_go_vet_go_conventions PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
endif()
