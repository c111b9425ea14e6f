# End to end: generated packages for every bundled sample compile and vet
# against the runtime stand-in (tests/sdk); skipped without a Go toolchain.
add_test(NAME e2e_go_vet
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/go_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e)
set_tests_properties(e2e_go_vet PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)

# End to end for service names that clash with Go's rules or with the names
# the generated files use: each compiles, or its task fails with the reason.
add_test(NAME e2e_names_go_vet
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/names_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e-names)
set_tests_properties(e2e_names_go_vet PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)

# Property test: random service models (cycles through lists, maps and
# structures, hostile texts in every string field) each end with a status and
# a report, never a signal, and the packages written build and vet.
add_test(NAME e2e_random_models
  COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/random_models.py $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e-random 1 30)
set_tests_properties(e2e_random_models PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)

# The same with -goConventions, judged by the stock gofmt.
if(EXISTS /usr/bin/gofmt)
  add_test(NAME e2e_random_models_go_conventions
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/random_models.py $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/e2e-random-go-conventions 1 30 go-conventions)
  set_tests_properties(e2e_random_models_go_conventions PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
  add_test(NAME e2e_go_vet_go_conventions
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/go_vet.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
      ${CMAKE_BINARY_DIR}/e2e-go-conventions go-conventions)
  set_tests_properties(e2e_go_vet_go_conventions PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
endif()

# End to end under the Go race detector: the waiter methods of a generated
# client called from several goroutines at once.
add_test(NAME e2e_waiters_race
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/e2e/waiters_race.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/e2e-waiters-race)
set_tests_properties(e2e_waiters_race PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS e2e)
