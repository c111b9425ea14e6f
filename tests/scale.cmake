# Whole-SDK checks on synthetic corpora from bench/mkcorpus.
add_test(NAME scale_corpus_e2e
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scale/corpus_e2e.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/scale-corpus)
set_tests_properties(scale_corpus_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 LABELS scale)

add_test(NAME scale_kill_never_leaves_partial_files
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scale/kill_test.sh $<TARGET_FILE:smelter> ${CMAKE_SOURCE_DIR}/bench/mkcorpus
    ${CMAKE_BINARY_DIR}/scale-kill 40)
set_tests_properties(scale_kill_never_leaves_partial_files PROPERTIES TIMEOUT 600 LABELS scale)

add_test(NAME scale_limits_keep_output
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scale/limits_test.sh $<TARGET_FILE:smelter> $<TARGET_FILE:smelter-fmt>
    ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/scale-limits)
set_tests_properties(scale_limits_keep_output PROPERTIES TIMEOUT 300 LABELS scale)
