# The tools that the .deb needs: without dpkg-shlibdeps it would have no Depends line, and without
# file cpack cannot tell which files are programs. packaging.cmake asks for them at configure (the
# package preset), check_package_tools.cmake when cpack is about to make the package.
function(require_deb_tools)
  foreach(tool dpkg-shlibdeps file)
    execute_process(COMMAND ${tool} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "The .deb needs ${tool}, which cannot be run here: install the Debian packages "
                          "dpkg-dev and file. No package without its Depends line is made.")
    endif()
  endforeach()
endfunction()
