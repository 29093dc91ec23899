# The release facts, read here alone: the version (project()), the release date (the newest
# changelog entry's) and the authors (the licence's copyright line). Everything else takes them from
# the variables set here; scripts outside CMake read release-facts.txt in the build folder.
include(${CMAKE_CURRENT_LIST_DIR}/calendar.cmake)

file(STRINGS CHANGELOG.md newest_release REGEX "^## ${PROJECT_VERSION} - " LIMIT_COUNT 1)
if(NOT newest_release MATCHES "^## [^ ]+ - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} - YYYY-MM-DD\" for this version")
endif()
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
set(CALCULATOR_RELEASE_DATE "${year}-${month}-${day}")
# math takes 08 for octal: the leading zeros go.
string(REGEX REPLACE "^0" "" month "${month}")
string(REGEX REPLACE "^0" "" day "${day}")
days_since_1970(${year} ${month} ${day} release_days)
# Midnight UTC of the release date: the packages' time unless SOURCE_DATE_EPOCH is set.
math(EXPR CALCULATOR_RELEASE_EPOCH "${release_days} * 86400")

file(STRINGS LICENSE CALCULATOR_COPYRIGHT REGEX "^Copyright \\(c\\) [0-9]" LIMIT_COUNT 1)
if(NOT CALCULATOR_COPYRIGHT MATCHES "^Copyright \\(c\\) ([0-9, -]+) (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <years> <authors>\"")
endif()
set(CALCULATOR_COPYRIGHT_YEARS ${CMAKE_MATCH_1})
set(CALCULATOR_AUTHORS ${CMAKE_MATCH_2})

file(WRITE ${CMAKE_BINARY_DIR}/release-facts.txt
     "version=${PROJECT_VERSION}\ndate=${CALCULATOR_RELEASE_DATE}\nauthors=${CALCULATOR_AUTHORS}\n"
     "copyright=${CALCULATOR_COPYRIGHT}\n")
