# Writes CHANGELOG.md in Debian's changelog format:
#
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=<file> -DPACKAGE=<name> -DVERSION=<x.y.z>
#         -DMAINTAINER="<name> <address>" -P debian_changelog.cmake
#
# Each section "## <version> - <yyyy>-<mm>-<dd>" becomes one entry; a
# "### <group>" heading becomes an item "* <group>:" and the list items under
# it "- <text>" lines below it, wrapped at 79 columns, without the backticks.
# The newest section must be VERSION: the package's version and its changelog
# cannot part.

# The text's lines as a CMake list: semicolons and brackets would split or
# join its elements, so they travel as place-holders.
file(READ "${INPUT}" text)
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

function(restore out value)
  string(REPLACE "@SEMICOLON@" ";" value "${value}")
  string(REPLACE "@OPEN@" "[" value "${value}")
  string(REPLACE "@CLOSE@" "]" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# RFC 2822 date of midnight UTC on a day (Sakamoto's rule for the weekday).
function(rfc2822 out y m d)
  math(EXPR m "${m} + 0")
  math(EXPR d "${d} + 0")
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR i "${m} - 1")
  list(GET offsets ${i} t)
  set(yy ${y})
  if(m LESS 3)
    math(EXPR yy "${y} - 1")
  endif()
  math(EXPR w "(${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 + ${t} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${w} day)
  list(GET months ${i} month)
  if(d LESS 10)
    set(d "0${d}")
  endif()
  set(${out} "${day}, ${d} ${month} ${y} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

set(out "")
set(entry_open FALSE)
set(item "")
set(trailer "")

# Appends the pending list item, wrapped.
macro(flush_item)
  if(NOT item STREQUAL "")
    string(REPLACE "`" "" item "${item}")
    string(REGEX REPLACE "[ ]+" " " item "${item}")
    string(STRIP "${item}" item)
    string(REPLACE " " ";" words "${item}")
    set(line "    -")
    foreach(word ${words})
      # Each place-holder stands for one character.
      string(REGEX REPLACE "@(SEMICOLON|OPEN|CLOSE)@" "x" measured "${line} ${word}")
      string(LENGTH "${measured}" n)
      if(n GREATER 79 AND NOT line STREQUAL "     " AND NOT line STREQUAL "    -")
        string(APPEND out "${line}\n")
        set(line "     ")
      endif()
      string(APPEND line " ${word}")
    endforeach()
    string(APPEND out "${line}\n")
    set(item "")
  endif()
endmacro()

macro(close_entry)
  flush_item()
  if(entry_open)
    string(APPEND out "\n -- ${MAINTAINER}  ${trailer}\n\n")
    set(entry_open FALSE)
  endif()
endmacro()

set(first TRUE)
foreach(raw IN LISTS lines)
  if(raw MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])")
    close_entry()
    set(v ${CMAKE_MATCH_1})
    if(first AND NOT v STREQUAL VERSION)
      message(FATAL_ERROR "${INPUT}: the newest section is ${v}, the project's version ${VERSION}")
    endif()
    set(first FALSE)
    rfc2822(trailer ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
    string(APPEND out "${PACKAGE} (${v}) unstable; urgency=medium\n\n")
    set(entry_open TRUE)
  elseif(NOT entry_open)
    continue()
  elseif(raw MATCHES "^### (.*)")
    set(group "${CMAKE_MATCH_1}")  # flush_item matches expressions of its own
    flush_item()
    string(APPEND out "  * ${group}:\n")
  elseif(raw MATCHES "^- (.*)")
    set(start "${CMAKE_MATCH_1}")
    flush_item()
    set(item "${start}")
  elseif(raw MATCHES "^  +(.*)" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  else()
    flush_item()
  endif()
endforeach()
close_entry()
if(first)
  message(FATAL_ERROR "${INPUT}: no section \"## <version> - <date>\"")
endif()
restore(out "${out}")
file(WRITE "${OUTPUT}" "${out}")
