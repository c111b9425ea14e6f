# Writes the header that holds the programs' version line:
#
#   cmake -DSOURCE_DIR=<sources> -DVERSION=<x.y.z> -DOUTPUT=<header> -P version_line.cmake
#
# The line is "smelter <x.y.z>", followed by " (<short commit>)" when
# SOURCE_DIR is the top of a git work tree (not merely a folder inside some
# other repository) and git can tell its HEAD. The header is written only when
# its text changes, so that a build run at the same commit rebuilds nothing.
set(line "smelter ${VERSION}")
find_program(GIT_COMMAND git)
if(GIT_COMMAND)
  execute_process(
    COMMAND ${GIT_COMMAND} -C ${SOURCE_DIR} rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE top_status ERROR_QUIET)
  if(top_status EQUAL 0)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(top_status EQUAL 0 AND top STREQUAL source)
    execute_process(
      COMMAND ${GIT_COMMAND} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE commit_status ERROR_QUIET)
    if(commit_status EQUAL 0 AND commit MATCHES "^[0-9a-f]+$")
      string(APPEND line " (${commit})")
    endif()
  endif()
endif()

set(text "// Written by cmake/version_line.cmake at build time.\n#define SMELTER_VERSION_LINE \"${line}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
