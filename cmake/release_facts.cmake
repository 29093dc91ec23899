# The release facts, read here alone: the version (project() and CHANGELOG.md), the release date
# (this version's changelog entry's) and the authors (the licence's copyright line). Everything else
# takes them from the variables set here; scripts outside CMake read release-facts.txt in the build
# folder.
#
# A release is made from a dated entry alone. CHANGELOG.md's first section is either project()'s
# version with its date, "## 1.1.0 - 2026-12-26", and the build is that release; or "## Unreleased",
# above that dated entry, and the build is of what came since, versioned 1.1.0+dev and its commit
# (below): after the release and before any later one, in dpkg's order as in a person's eyes. Its
# date is the release's.
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

file(STRINGS CHANGELOG.md headings REGEX "^## " LIMIT_COUNT 3)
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
# Each release comes after the one before it, in version and in date.
list(FIND headings "${release_heading}" release_index)
math(EXPR earlier_index "${release_index} + 1")
list(LENGTH headings heading_count)
if(earlier_index LESS heading_count)
  list(GET headings ${earlier_index} earlier_heading)
  read_release_heading("${earlier_heading}" earlier)
  if(earlier_version AND NOT release_version VERSION_GREATER earlier_version)
    message(FATAL_ERROR "CHANGELOG.md's newest release, \"${release_heading}\", is no later than the one below it, "
                        "\"${earlier_heading}\"")
  endif()
  if(earlier_version AND release_date STRLESS earlier_date)
    message(FATAL_ERROR "CHANGELOG.md's newest release, \"${release_heading}\", is dated before the one below it, "
                        "\"${earlier_heading}\"")
  endif()
endif()
# The commit that the sources are: packaging/commit, which git archive fills in ("<id> <date>"), or
# in a git checkout of these sources, git's own answer; empty where neither tells.
file(STRINGS packaging/commit CALCULATOR_COMMIT LIMIT_COUNT 1)
if(NOT CALCULATOR_COMMIT MATCHES "^[0-9a-f]+ [0-9-]+$")
  set(CALCULATOR_COMMIT "")
  find_program(CALCULATOR_GIT git)
  if(CALCULATOR_GIT)
    execute_process(COMMAND ${CALCULATOR_GIT} -C ${PROJECT_SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE not_in_git)
    # Sources unpacked inside another project's repository are not its commit.
    if(NOT not_in_git AND top STREQUAL PROJECT_SOURCE_DIR)
      execute_process(COMMAND ${CALCULATOR_GIT} -C ${PROJECT_SOURCE_DIR} log -1 --format=%H\ %cs
                      OUTPUT_VARIABLE CALCULATOR_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
endif()
set(CALCULATOR_COMMIT_ID "")
if(CALCULATOR_COMMIT MATCHES "^([0-9a-f]+) ([0-9]+)-([0-9]+)-([0-9]+)$")
  set(CALCULATOR_COMMIT_ID ${CMAKE_MATCH_1})
  set(commit_day ${CMAKE_MATCH_2}${CMAKE_MATCH_3}${CMAKE_MATCH_4})
endif()

# A development build's version names the day and the commit it was made from, as in
# 1.1.0+dev.20270104.g5fe1d5254a40, which sorts after the release, after the builds of earlier days
# and before any later release; without a commit it is 1.1.0+dev. Windows' numeric version has a
# fourth number: 1 for a development build, so that it too comes after the release.
if(CALCULATOR_DEVELOPMENT_BUILD)
  set(CALCULATOR_VERSION ${PROJECT_VERSION}+dev)
  if(CALCULATOR_COMMIT_ID)
    string(SUBSTRING ${CALCULATOR_COMMIT_ID} 0 12 short_id)
    string(APPEND CALCULATOR_VERSION .${commit_day}.g${short_id})
  else()
    message(STATUS "This development build names no commit: its sources are neither a git checkout nor "
                   "from git archive")
  endif()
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

# release-facts.txt: these facts, the programs and the documents that CMakeLists.txt lists, and the size
# of the programs' input buffer (dialog/reader.h), for the scripts, which read them there
# (packaging/facts.sh).
function(write_release_facts)
  file(STRINGS ${PROJECT_SOURCE_DIR}/dialog/reader.h buffer_line REGEX "standard_buffer_size = [0-9']+;")
  string(REGEX REPLACE ".*= ([0-9']+).*" "\\1" input_buffer_size "${buffer_line}")
  string(REPLACE "'" "" input_buffer_size "${input_buffer_size}")
  if(NOT input_buffer_size MATCHES "^[0-9]+$")
    message(FATAL_ERROR "dialog/reader.h gives no standard_buffer_size")
  endif()
  list(JOIN CALCULATOR_PROGRAMS " " programs)
  list(JOIN CALCULATOR_DOCUMENTS " " documents)
  file(WRITE ${CMAKE_BINARY_DIR}/release-facts.txt
       "version=${CALCULATOR_VERSION}\ndevelopment=${CALCULATOR_DEVELOPMENT_BUILD}\ndate=${CALCULATOR_RELEASE_DATE}\n"
       "authors=${CALCULATOR_AUTHORS}\ncopyright=${CALCULATOR_COPYRIGHT}\nprograms=${programs}\n"
       "documents=${documents}\ncommit=${CALCULATOR_COMMIT_ID}\nepoch=${CALCULATOR_RELEASE_EPOCH}\n"
       "windows_version=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${CALCULATOR_VERSION_BUILD}\n"
       "input_buffer_size=${input_buffer_size}\n")
endfunction()
