# The exported API listings (-api): the listing library against a judge of
# go/parser and go/ast (tests/tools/api_listing.go), on generated packages
# and on hand-written Go; the command's -api, -compat and -changes end to end.
add_executable(api_listing_tool ${CMAKE_SOURCE_DIR}/tests/tools/api_listing_tool.cc)
target_link_libraries(api_listing_tool PRIVATE smelter_goapi)

add_test(NAME api_listing_judge
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/api/listing_judge.sh $<TARGET_FILE:smelter> $<TARGET_FILE:api_listing_tool>
    ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/api-judge)
set_tests_properties(api_listing_judge PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS api)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME api_compat_cases
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/api/compat_cases.py $<TARGET_FILE:smelter>
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/api-compat)
  set_tests_properties(api_compat_cases PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS api)
endif()
