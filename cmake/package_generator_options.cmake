# Read by cpack for each generator. The archives unpack into a folder of their own; the .deb takes
# Debian's copyright file and compressed changelog in place of README, LICENSE and CHANGELOG.md.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manual debian_documents)
else()
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
