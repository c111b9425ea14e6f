# End to end for the fixture models (tests/fixtures/models): the generated
# packages, their example files above all, compile and vet against the runtime
# stand-in; skipped without a Go toolchain.
add_test(NAME e2e_fixtures_go_vet
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fixtures_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e-fixtures)
set_tests_properties(e2e_fixtures_go_vet PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
