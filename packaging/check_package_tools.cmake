# Run by cpack before it makes a package: a .deb is made only with the tools it needs.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  include(${CMAKE_CURRENT_LIST_DIR}/deb_tools.cmake)
  require_deb_tools()
endif()
