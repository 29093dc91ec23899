# fast_float, the header-only parser that the reader hands its numbers to (Debian: libfast-float-dev).
# Its headers are found on the build machine and copied into the build folder, so that a build for
# another CPU or system takes them without the build machine's other headers.
# The build machine's folders are named too, for a target system that CMake has no search paths for.
find_path(CALCULATOR_FAST_FLOAT_INCLUDE_DIR fast_float/fast_float.h PATHS /usr/local/include /usr/include
          NO_CMAKE_FIND_ROOT_PATH DOC "The folder that holds fast_float/fast_float.h")
if(NOT CALCULATOR_FAST_FLOAT_INCLUDE_DIR)
  message(FATAL_ERROR "The programs need fast_float's headers, which were not found: install them "
                      "(Debian: libfast-float-dev), or set CALCULATOR_FAST_FLOAT_INCLUDE_DIR to the folder that holds "
                      "fast_float/fast_float.h.")
endif()
file(COPY ${CALCULATOR_FAST_FLOAT_INCLUDE_DIR}/fast_float DESTINATION ${CMAKE_BINARY_DIR}/external)
add_library(fast_float INTERFACE)
target_include_directories(fast_float SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/external)
