# Documentation comments against a second statement of their rules on Go's
# regular-expression engine; skipped without a Go toolchain.
add_executable(docstring_dump ${CMAKE_CURRENT_SOURCE_DIR}/docs/docstring_dump.cc)
target_link_libraries(docstring_dump PRIVATE smelter_api)
add_test(NAME docs_docstring_reference
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/docs/docstring_reference.sh $<TARGET_FILE:docstring_dump> ${CMAKE_SOURCE_DIR}
    ${CMAKE_BINARY_DIR}/docs-reference)
set_tests_properties(docs_docstring_reference PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS e2e)
