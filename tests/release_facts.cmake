# Configures copies of the sources under changelogs of each kind and checks the release facts that
# the build writes (release-facts.txt) against what the changelog says, worked out by hand: the
# version and the Windows numeric version of a release and of a development build of a known commit,
# and the time of every file, midnight UTC of the release's date (2026-12-26: 1798243200, as
# `date -u -d 2026-12-26 +%s` gives). A changelog whose date is no day, or whose newest release is no
# later than the one below it, stops the configure.
#   cmake -DSOURCE=<sources> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCOMPILER=<c++> -P release_facts.cmake
cmake_minimum_required(VERSION 3.25)
unset(ENV{MAKEFLAGS})  # see tests/install_folders.cmake
file(REMOVE_RECURSE ${WORK})
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
list(FILTER entries EXCLUDE REGEX "^(build.*|\\.git)$")
foreach(entry IN LISTS entries)
  file(COPY ${SOURCE}/${entry} DESTINATION ${WORK}/source PATTERN node_modules EXCLUDE)
endforeach()
file(READ ${SOURCE}/CHANGELOG.md changelog)
string(REGEX REPLACE "^(.*)\n## 1\\.1\\.0 - 2026-12-26\n.*$" "\\1" head "${changelog}")
string(REGEX REPLACE "^.*\n(## 1\\.1\\.0 - 2026-12-26\n.*)$" "\\1" releases "${changelog}")
if(head STREQUAL changelog OR releases STREQUAL changelog)
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## 1.1.0 - 2026-12-26\", which this test is written for")
endif()
string(REGEX REPLACE "\n## Unreleased\n.*$" "\n" title "${head}")

set(commit_id 0123456789abcdef0123456789abcdef01234567)
# The changelog is named by a variable: its text may hold semicolons, which a list of arguments splits.
function(configure_with name changelog_variable commit expected_result)  # then the expected facts
  file(WRITE ${WORK}/source/CHANGELOG.md "${${changelog_variable}}")
  file(WRITE ${WORK}/source/packaging/commit "${commit}\n")
  set(build ${WORK}/${name})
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

configure_with(development changelog "${commit_id} 2027-01-04" success
               version=1.1.0+dev.20270104.g0123456789ab development=ON commit=${commit_id}
               windows_version=1.1.0.1 epoch=1798243200 date=2026-12-26)
configure_with(development-of-no-commit changelog "$Format:%H %cs$" success
               version=1.1.0+dev development=ON commit= windows_version=1.1.0.1)
set(release "${title}${releases}")
configure_with(release release "${commit_id} 2027-01-04" success
               version=1.1.0 development=OFF windows_version=1.1.0.0 epoch=1798243200)
string(REPLACE "## 1.1.0 - 2026-12-26" "## 1.1.0 - 2026-02-29" no_such_day "${release}")
configure_with(no-such-day no_such_day "" "names no day of")
string(REPLACE "## 1.1.0 - 2026-12-26" "## 1.1.0 - 2026-12-26\n\n- Later.\n\n## 1.1.0 - 2026-12-01" not_later
               "${release}")
configure_with(not-later not_later "" "is no later than")
