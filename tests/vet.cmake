# End-to-end cases of -vet on the broken models of tests/fixtures/vet
# (tests/vet/vet_cases.py holds the table), and the property test over
# random models with one injected mistake.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME vet_fixture_table
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/vet/vet_cases.py $<TARGET_FILE:smelter>
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/vet-cases)
  set_tests_properties(vet_fixture_table PROPERTIES LABELS vet TIMEOUT 300)
  add_test(NAME vet_random_mistakes
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/vet/vet_random.py $<TARGET_FILE:smelter>
      ${CMAKE_BINARY_DIR}/vet-random 1 40)
  set_tests_properties(vet_random_mistakes PROPERTIES LABELS vet TIMEOUT 300)
endif()
