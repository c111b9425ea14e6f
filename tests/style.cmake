# The C++ sources in the layout of .clang-format; skipped without clang-format.
add_test(NAME source_layout COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/style/layout.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(source_layout PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS unit)
