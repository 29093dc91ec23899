# Read by cpack for each generator. The archives unpack into a folder of their own; the .deb takes
# Debian's copyright file and compressed changelog in place of README, LICENSE and CHANGELOG.md.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manual debian_documents)
else()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

# Every time in a package is the release's: SOURCE_DATE_EPOCH when the builder sets it, otherwise
# midnight UTC of the release date. cpack gives each entry that time and leaves the time out of the
# gzip headers when the variable is set. A .zip stores local times: they are taken in UTC.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_CALCULATOR_RELEASE_EPOCH})
endif()
set(ENV{TZ} UTC)
