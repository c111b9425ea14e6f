# The generated Unicode tables against a fresh run of their generator;
# skipped without a Go toolchain.
add_test(NAME unicode_tables_current
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/unicode/tables_current.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/unicode-tables)
set_tests_properties(unicode_tables_current PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS unit)
