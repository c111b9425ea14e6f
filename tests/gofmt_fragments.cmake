# The structure and enumeration declarations that the generator formats as
# fragments, from the bundled samples and a small synthetic corpus, laid out
# exactly as the reference lays them out (standard input, fragment mode).
add_executable(dump_fragments ${CMAKE_CURRENT_SOURCE_DIR}/tools/dump_fragments.cc)
target_link_libraries(dump_fragments PRIVATE smelter_gen)
if(Python3_Interpreter_FOUND)
  add_test(NAME gofmt_generated_fragments
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gofmt/fragments_diff.sh $<TARGET_FILE:dump_fragments>
      $<TARGET_FILE:smelter-fmt> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/gofmt-fragments)
  set_tests_properties(gofmt_generated_fragments PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 LABELS gofmt)
endif()
