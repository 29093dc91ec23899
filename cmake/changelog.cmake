# A release's heading in CHANGELOG.md, "## VERSION - YYYY-MM-DD", as the release facts and the .deb's
# changelog read it. A heading of another form, such as "## Unreleased", is no release.
include(${CMAKE_CURRENT_LIST_DIR}/calendar.cmake)

# Sets <prefix>_version, <prefix>_date (YYYY-MM-DD) and the date's numbers <prefix>_year,
# <prefix>_month and <prefix>_day when the line is a release's heading; <prefix>_version is empty
# otherwise.
function(read_release_heading line prefix)
  set(version "")
  if(line MATCHES "^## ([^ ]+) - (([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
    set(version ${CMAKE_MATCH_1})
    set(${prefix}_date ${CMAKE_MATCH_2} PARENT_SCOPE)
    set(${prefix}_year ${CMAKE_MATCH_3} PARENT_SCOPE)
    math(EXPR month "${CMAKE_MATCH_4}")  # math reads 08 as eight
    math(EXPR day "${CMAKE_MATCH_5}")
    # A day of the calendar: its month has it.
    set(year ${CMAKE_MATCH_3})
    math(EXPR next_month "${month} % 12 + 1")
    math(EXPR next_year "${year} + (${month} / 12)")
    if(month GREATER_EQUAL 1 AND month LESS_EQUAL 12 AND day GREATER_EQUAL 1)
      days_since_1970(${year} ${month} 1 first_day)
      days_since_1970(${next_year} ${next_month} 1 next_first_day)
      math(EXPR month_length "${next_first_day} - ${first_day}")
    endif()
    if(NOT month_length OR day GREATER month_length)
      message(FATAL_ERROR "CHANGELOG.md: \"${line}\" names no day of the calendar")
    endif()
    set(${prefix}_month ${month} PARENT_SCOPE)
    set(${prefix}_day ${day} PARENT_SCOPE)
  endif()
  set(${prefix}_version "${version}" PARENT_SCOPE)
endfunction()
