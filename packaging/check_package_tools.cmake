# Run by cpack before it makes a package. Without dpkg-shlibdeps the .deb would have no Depends
# line, and without file cpack cannot tell which files are programs: make no .deb then.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  foreach(tool dpkg-shlibdeps file)
    execute_process(COMMAND ${tool} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "The .deb needs ${tool}, which cannot be run here: install the Debian packages "
                          "dpkg-dev and file. No package without its Depends line is made.")
    endif()
  endforeach()
endif()
