# The release facts, read here alone: the version (project()), the release date (this version's
# changelog entry's) and the authors (the licence's copyright line). Everything else takes them from
# the variables set here; scripts outside CMake read release-facts.txt in the build folder.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

file(STRINGS CHANGELOG.md heading REGEX "^## ${PROJECT_VERSION} - " LIMIT_COUNT 1)
read_release_heading("${heading}" release)
if(NOT release_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md has no section \"## ${PROJECT_VERSION} - YYYY-MM-DD\" for this version")
endif()
set(CALCULATOR_RELEASE_DATE ${release_date})
days_since_1970(${release_year} ${release_month} ${release_day} release_days)
# Midnight UTC of the release date: the packages' time unless SOURCE_DATE_EPOCH is set.
math(EXPR CALCULATOR_RELEASE_EPOCH "${release_days} * 86400")

file(STRINGS LICENSE CALCULATOR_COPYRIGHT REGEX "^Copyright \\(c\\) [0-9]" LIMIT_COUNT 1)
if(NOT CALCULATOR_COPYRIGHT MATCHES "^Copyright \\(c\\) ([0-9, -]+) (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <years> <authors>\"")
endif()
set(CALCULATOR_COPYRIGHT_YEARS ${CMAKE_MATCH_1})
set(CALCULATOR_AUTHORS ${CMAKE_MATCH_2})

# release-facts.txt: these facts, and the programs and the documents that CMakeLists.txt lists, for the
# scripts, which read them there.
function(write_release_facts)
  list(JOIN CALCULATOR_PROGRAMS " " programs)
  list(JOIN CALCULATOR_DOCUMENTS " " documents)
  file(WRITE ${CMAKE_BINARY_DIR}/release-facts.txt
       "version=${PROJECT_VERSION}\ndate=${CALCULATOR_RELEASE_DATE}\nauthors=${CALCULATOR_AUTHORS}\n"
       "copyright=${CALCULATOR_COPYRIGHT}\nprograms=${programs}\ndocuments=${documents}\n")
endfunction()
