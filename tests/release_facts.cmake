# Configures a copy of the sources under changelogs of each kind and checks the release facts that
# the build writes (release-facts.txt) against what the changelog says, worked out by hand: the
# version and the Windows numeric version of a release and of a development build of a known commit,
# and the time of every file, midnight UTC of the release's date (as `date -u -d 2026-12-26 +%s`
# gives: 1798243200). A changelog whose date is no day, whose newest release is no later than the
# one below it, or is dated before it, stops the configure.
# The copy is made a release of its own, 3.4.5 of 2026-12-26, in project() and in the changelog, so
# that the test holds whatever the project's own version and the releases that come after it.
#   cmake -DSOURCE=<sources> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCOMPILER=<c++> -P release_facts.cmake
cmake_minimum_required(VERSION 3.25)
unset(ENV{MAKEFLAGS})  # see tests/install_folders.cmake
file(REMOVE_RECURSE ${WORK})
# The copy takes the files that a release takes.
find_program(GIT git)
if(NOT GIT)
  message(NOTICE "release_facts: skipped: the sources are copied by packaging/copy-sources, which needs git "
                 "(Debian: git)")
  return()
endif()
execute_process(COMMAND ${SOURCE}/packaging/copy-sources ${SOURCE} ${WORK}/source RESULT_VARIABLE copied)
if(NOT copied EQUAL 0)
  message(FATAL_ERROR "packaging/copy-sources could not copy ${SOURCE}")
endif()
file(READ ${WORK}/source/CMakeLists.txt lists)
string(REGEX REPLACE "\nproject\\(calculators VERSION [0-9.]+ " "\nproject(calculators VERSION 3.4.5 " release_lists
       "${lists}")
if(release_lists STREQUAL lists)
  message(FATAL_ERROR "CMakeLists.txt has no \"project(calculators VERSION <version> ...\", which this test sets")
endif()
file(WRITE ${WORK}/source/CMakeLists.txt "${release_lists}")

set(title "# Changelog\n\nAll notable changes, newest first.\n\n")
set(unreleased "## Unreleased\n\n- What came since.\n\n")
set(newest "## 3.4.5 - 2026-12-26\n\n- The release.\n\n")
set(earlier "## 3.4.4 - 1999-12-31\n\n- The one before.\n")
set(release "${title}${newest}${earlier}")
set(development "${title}${unreleased}${newest}${earlier}")

set(commit_id 0123456789abcdef0123456789abcdef01234567)
set(build ${WORK}/build)
# The changelog is named by a variable: its text may hold semicolons, which a list of arguments splits.
function(configure_with name changelog_variable commit expected_result)  # then the expected facts
  file(WRITE ${WORK}/source/CHANGELOG.md "${${changelog_variable}}")
  file(WRITE ${WORK}/source/packaging/commit "${commit}\n")
  file(REMOVE ${build}/release-facts.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/source -B ${build} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${COMPILER} -DBUILD_TESTING=OFF
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected_result STREQUAL "success")
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${name}: the configure failed:\n${output}")
    endif()
    file(STRINGS ${build}/release-facts.txt facts)
    foreach(fact IN LISTS ARGN)
      if(NOT fact IN_LIST facts)
        list(JOIN facts "\n" facts)
        message(FATAL_ERROR "${name}: release-facts.txt lacks ${fact}; it says\n${facts}")
      endif()
    endforeach()
  elseif(result EQUAL 0 OR NOT output MATCHES "${expected_result}")
    message(FATAL_ERROR "${name}: the configure did not stop with \"${expected_result}\":\n${output}")
  endif()
endfunction()

configure_with(development development "${commit_id} 2027-01-04" success
               version=3.4.5+dev.20270104.g0123456789ab development=ON commit=${commit_id}
               windows_version=3.4.5.1 epoch=1798243200 date=2026-12-26)
configure_with(development-of-no-commit development "$Format:%H %cs$" success
               version=3.4.5+dev development=ON commit= windows_version=3.4.5.1)
configure_with(release release "${commit_id} 2027-01-04" success
               version=3.4.5 development=OFF windows_version=3.4.5.0 epoch=1798243200)

# Dates: the last day of months of 31, 30, 29 and 28 days, and the days just past them; a day 0 and a
# month 13. Each epoch is `date -u -d <date> +%s`.
function(release_dated date expected_result)  # then the expected facts
  string(REPLACE "## 3.4.5 - 2026-12-26" "## 3.4.5 - ${date}" dated "${release}")
  configure_with(release-of-${date} dated "" "${expected_result}" ${ARGN})
endfunction()
release_dated(2026-01-31 success date=2026-01-31 epoch=1769817600)
release_dated(2026-04-30 success date=2026-04-30 epoch=1777507200)
release_dated(2028-02-29 success date=2028-02-29 epoch=1835395200)
release_dated(2000-02-29 success date=2000-02-29 epoch=951782400)
release_dated(2026-02-28 success date=2026-02-28 epoch=1772236800)
foreach(no_day IN ITEMS 2026-01-32 2026-04-31 2026-02-29 2100-02-29 2026-12-00 2026-13-01 2026-00-10)
  release_dated(${no_day} "names no day of")
endforeach()

# The newest release after the one below it, in version and in date, with or without "## Unreleased"
# above it.
string(REPLACE "## 3.4.4 - 1999-12-31" "## 3.4.5 - 1999-12-31" same_version "${release}")
configure_with(same-version same_version "" "is no later than")
string(REPLACE "## 3.4.4 - 1999-12-31" "## 3.4.6 - 1999-12-31" older_version "${development}")
configure_with(older-version-below-unreleased older_version "" "is no later than")
string(REPLACE "## 3.4.4 - 1999-12-31" "## 3.4.4 - 2027-01-01" dated_later "${release}")
configure_with(dated-before dated_later "" "is dated before")
string(REPLACE "## 3.4.4 - 1999-12-31" "## 3.4.4 - 2026-12-26" same_day "${development}")
configure_with(same-day same_day "${commit_id} 2027-01-04" success version=3.4.5+dev.20270104.g0123456789ab)
