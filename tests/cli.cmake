# End-to-end cases of the smelter command on the fixture models of
# tests/fixtures/cli (tests/cli/cli_cases.py holds the cases).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/cli/cli_cases.py --list
    OUTPUT_VARIABLE CLI_CASES OUTPUT_STRIP_TRAILING_WHITESPACE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cli/cli_cases.py)
  string(REPLACE "\n" ";" CLI_CASES "${CLI_CASES}")
  foreach(c ${CLI_CASES})
    add_test(NAME cli_${c}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/cli/cli_cases.py
        --smelter $<TARGET_FILE:smelter> --source-dir ${CMAKE_SOURCE_DIR} ${c})
    set_tests_properties(cli_${c} PROPERTIES LABELS cli TIMEOUT 900)
  endforeach()
endif()
