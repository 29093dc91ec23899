# The release facts, read here alone: the version (project() and CHANGELOG.md), the release date
# (this version's changelog entry's) and the authors (the licence's copyright line). Everything else
# takes them from the variables set here; scripts outside CMake read release-facts.txt in the build
# folder.
#
# A release is made from a dated entry alone. CHANGELOG.md's first section is either project()'s
# version with its date, "## 1.1.0 - 2026-12-26", and the build is that release; or "## Unreleased",
# above that dated entry, and the build is of what came since, versioned 1.1.0+dev: after the release
# and before any later one, in dpkg's order as in a person's eyes. Its date is the release's.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

file(STRINGS CHANGELOG.md headings REGEX "^## " LIMIT_COUNT 2)
list(GET headings 0 first_heading)
set(CALCULATOR_DEVELOPMENT_BUILD OFF)
if(first_heading STREQUAL "## Unreleased")
  set(CALCULATOR_DEVELOPMENT_BUILD ON)
  list(LENGTH headings heading_count)
  if(heading_count LESS 2)
    message(FATAL_ERROR "CHANGELOG.md has no release below its \"## Unreleased\"")
  endif()
  list(GET headings 1 release_heading)
else()
  set(release_heading "${first_heading}")
endif()
read_release_heading("${release_heading}" release)
if(NOT release_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is \"${release_heading}\", not \"## ${PROJECT_VERSION} - "
                      "YYYY-MM-DD\" for project()'s version; \"## Unreleased\" may stand above it")
endif()
# Windows' numeric version has a fourth number: 1 for a development build, so that it too comes after
# the release.
if(CALCULATOR_DEVELOPMENT_BUILD)
  set(CALCULATOR_VERSION ${PROJECT_VERSION}+dev)
  set(CALCULATOR_VERSION_BUILD 1)
else()
  set(CALCULATOR_VERSION ${PROJECT_VERSION})
  set(CALCULATOR_VERSION_BUILD 0)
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
       "version=${CALCULATOR_VERSION}\ndevelopment=${CALCULATOR_DEVELOPMENT_BUILD}\ndate=${CALCULATOR_RELEASE_DATE}\n"
       "authors=${CALCULATOR_AUTHORS}\ncopyright=${CALCULATOR_COPYRIGHT}\nprograms=${programs}\n"
       "documents=${documents}\n")
endfunction()
