# What a release promises: the version line, the manual pages, the shell
# completion, the same bytes in every locale, and the Debian package.
add_test(NAME release_version
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release/version.sh $<TARGET_FILE:smelter> $<TARGET_FILE:smelter-fmt>
    ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}/release-version)
set_tests_properties(release_version PROPERTIES TIMEOUT 120 LABELS release)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME release_man_pages
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/release/man_pages.py ${CMAKE_SOURCE_DIR}
      $<TARGET_FILE:smelter> $<TARGET_FILE:smelter-fmt>)
  set_tests_properties(release_man_pages PROPERTIES TIMEOUT 120 LABELS release)
endif()

add_test(NAME release_completion
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/release/completion.sh $<TARGET_FILE:smelter> $<TARGET_FILE:smelter-fmt>
    ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/release-completion)
set_tests_properties(release_completion PROPERTIES TIMEOUT 120 LABELS release)

add_test(NAME release_locale
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release/locale.sh $<TARGET_FILE:smelter> $<TARGET_FILE:smelter-fmt>
    ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/release-locale)
set_tests_properties(release_locale PROPERTIES TIMEOUT 300 LABELS release)

# Makes <build>/smelter_<version>_<arch>.deb from the built tree, as the
# package target does.
add_test(NAME release_package
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/release/package.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/release-package)
set_tests_properties(release_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS release)
