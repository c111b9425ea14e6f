# The Go formatter: the smelter-fmt command, and its layout against two
# judges: with -keepdocs against the reference (scripts/reference-gofmt, doc
# comments kept as written), and by default against the stock gofmt of the
# Go toolchain (/usr/bin/gofmt, doc comments rewritten). The comparisons need
# the Go toolchain and are skipped without it.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(GOFMT_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/gofmt)
  set(GOFMT_REF ${CMAKE_SOURCE_DIR}/scripts/reference-gofmt)
  set(GOFMT_CACHE ${CMAKE_BINARY_DIR}/gofmt-reference-cache)

  # The judge, built into an empty cache, leaves nothing else there.
  add_test(NAME gofmt_reference_cache
    COMMAND ${GOFMT_TEST_DIR}/reference_cache.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/gofmt-reference-cache-test)
  set_tests_properties(gofmt_reference_cache PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS gofmt)

  add_test(NAME gofmt_cli
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/cli_test.py $<TARGET_FILE:smelter-fmt>)
  set_tests_properties(gofmt_cli PROPERTIES LABELS gofmt)

  # Share of standard library files laid out exactly as the reference does:
  # as they are, with their horizontal white space mangled, and as fragments.
  set(SMELTER_GOFMT_MIN_IDENTICAL 99 CACHE STRING
      "Lowest share (percent) of standard library files formatted like the reference")
  add_test(NAME gofmt_stdlib_diff
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/stdlib_diff.py
      --fmt $<TARGET_FILE:smelter-fmt> --fmt-flag=-keepdocs --ref ${GOFMT_REF} --cache ${GOFMT_CACHE}
      --min-percent ${SMELTER_GOFMT_MIN_IDENTICAL})
  set_tests_properties(gofmt_stdlib_diff PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 3600 LABELS gofmt)

  # Every file of these directories must come out exactly as the reference's.
  set(SMELTER_GOFMT_DIFF_DIRS ${GOFMT_TEST_DIR}/cases CACHE STRING
      "Directories (;-separated) of Go files that must format exactly like the reference")
  add_test(NAME gofmt_dir_diff
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/dir_diff.py
      --fmt $<TARGET_FILE:smelter-fmt> --fmt-flag=-keepdocs --ref ${GOFMT_REF} --cache ${GOFMT_CACHE}
      ${SMELTER_GOFMT_DIFF_DIRS})
  set_tests_properties(gofmt_dir_diff PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS gofmt)

  # The Go toolchain's own formatter test inputs, read from its GOROOT.
  add_test(NAME gofmt_toolchain_testdata_diff
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/toolchain_testdata_diff.py
      --fmt $<TARGET_FILE:smelter-fmt> --ref ${GOFMT_REF} --cache ${GOFMT_CACHE})
  set_tests_properties(gofmt_toolchain_testdata_diff PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS gofmt)

  # The default mode (doc comments rewritten) against the stock gofmt: every
  # standard library file, as it is and with its horizontal white space
  # mangled, must come out identical.
  set(SMELTER_STOCK_GOFMT /usr/bin/gofmt CACHE FILEPATH "The Go toolchain's own gofmt (second judge)")
  if(EXISTS ${SMELTER_STOCK_GOFMT})
    add_test(NAME gofmt_stdlib_stock_diff
      COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/stdlib_diff.py
        --fmt $<TARGET_FILE:smelter-fmt> --ref ${SMELTER_STOCK_GOFMT}
        --cache ${CMAKE_BINARY_DIR}/gofmt-stock-cache --sets as-is,mangled --min-percent 100)
    set_tests_properties(gofmt_stdlib_stock_diff PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 3600 LABELS gofmt)
    # The toolchain's doc comment cases, wrapped as doc comments, and its
    # formatter test inputs that concern doc comments.
    add_test(NAME gofmt_doc_comment_diff
      COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/doc_diff.py
        --fmt $<TARGET_FILE:smelter-fmt> --ref ${SMELTER_STOCK_GOFMT} --keep-ref ${GOFMT_REF})
    set_tests_properties(gofmt_doc_comment_diff PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS gofmt)
    # Long chains, deep nestings and long lines, on a limited stack.
    add_test(NAME gofmt_depth_diff
      COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/depth_diff.py $<TARGET_FILE:smelter-fmt> ${SMELTER_STOCK_GOFMT})
    set_tests_properties(gofmt_depth_diff PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS gofmt)
  endif()
endif()

# Our elastic tabstops against the Go toolchain's text/tabwriter on random texts.
add_executable(tabwriter_align_driver ${CMAKE_CURRENT_SOURCE_DIR}/gofmt/tabwriter/align_driver.cc)
target_link_libraries(tabwriter_align_driver PRIVATE smelter_gofmt)
if(Python3_Interpreter_FOUND)
  add_test(NAME gofmt_tabwriter_diff
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/tabwriter/align_diff.py
      $<TARGET_FILE:tabwriter_align_driver> ${CMAKE_BINARY_DIR}/tabwriter-diff)
  set_tests_properties(gofmt_tabwriter_diff PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS gofmt)
endif()

# The positions of the parser's tree (every node's start and end, the comment
# groups and their attachment) against go/parser's, on the toolchain's
# formatter test inputs and a share of the standard library.
add_executable(ast_positions_tool ${CMAKE_SOURCE_DIR}/tests/tools/ast_positions_tool.cc)
target_link_libraries(ast_positions_tool PRIVATE smelter_gofmt_dump)
if(Python3_Interpreter_FOUND)
  add_test(NAME gofmt_positions_diff
    COMMAND ${Python3_EXECUTABLE} ${GOFMT_TEST_DIR}/positions_diff.py
      $<TARGET_FILE:ast_positions_tool> ${CMAKE_BINARY_DIR}/positions-diff)
  set_tests_properties(gofmt_positions_diff PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS gofmt)
endif()

# smelter-fmt -w under failing writes, syncs, closes and renames (a preloaded
# library makes them fail), and in place: inode, owner, mode and links kept.
add_library(failing_io MODULE ${CMAKE_CURRENT_SOURCE_DIR}/gofmt/failing_io/failing_io.cc)
target_link_libraries(failing_io PRIVATE ${CMAKE_DL_LIBS})
if(Python3_Interpreter_FOUND)
  add_test(NAME gofmt_write_in_place
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gofmt/write_test.py
      $<TARGET_FILE:smelter-fmt> $<TARGET_FILE:failing_io> /usr/bin/gofmt)
  set_tests_properties(gofmt_write_in_place PROPERTIES LABELS gofmt)
endif()

# gofmt's flags against the stock gofmt: the toolchain's gofmt test data with
# the flags of each input's first line, the standard library with -s, -d,
# -s -d and -d under a table of rewrite rules, and mutated standard library
# files (statuses and every error line).
if(Python3_Interpreter_FOUND AND EXISTS ${SMELTER_STOCK_GOFMT})
  add_test(NAME gofmt_flags_diff
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/gofmt/flags_diff.py
      --fmt $<TARGET_FILE:smelter-fmt> --stock ${SMELTER_STOCK_GOFMT}
      --cache ${CMAKE_BINARY_DIR}/gofmt-flags-cache)
  set_tests_properties(gofmt_flags_diff PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200 LABELS gofmt)
endif()
