# Read by cpack before it makes a package: the time stamps inside the
# package are those of the commit the sources are at (SOURCE_DATE_EPOCH,
# unless it is set already), so that the same commit gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(GIT_COMMAND git)
  if(GIT_COMMAND)
    execute_process(
      COMMAND ${GIT_COMMAND} -C "@CMAKE_SOURCE_DIR@" log -1 --format=%ct
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
    endif()
  endif()
endif()
