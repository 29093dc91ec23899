# Read by cpack for each generator: the .deb takes Debian's copyright file and compressed changelog
# in place of README, LICENSE and CHANGELOG.md.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programs manual debian_documents)
endif()
