# Builds static programs on musl, the C library that Debian ships as musl-dev, for this machine's CPU
# (CALCULATOR_CPU=x86_64) or for a CPU of cmake/cpus.txt whose musl column names an architecture;
# programs for another CPU run under qemu-user. Debian's g++ (g++-<target> for another CPU) compiles
# with musl's specs, which put musl's headers and libraries in place of glibc's, and with the C++
# library's headers, of which only header-only parts are used. Debian: musl-dev (musl-dev:<arch>
# after dpkg --add-architecture for another CPU), g++-<target>, qemu-user.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALCULATOR_CPU)
if(CALCULATOR_CPU STREQUAL "x86_64")
  set(target x86_64-linux-gnu)
  set(architecture amd64)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/cpu_line.cmake)
  read_cpu_line("${CALCULATOR_CPU}" "Set CALCULATOR_CPU to x86_64 or to a CPU of cmake/cpus.txt whose musl column \
names an architecture, as in CALCULATOR_CPU=aarch64 cmake --workflow --preset musl")
  if(cpu_musl STREQUAL "-")
    message(FATAL_ERROR "Debian ships no musl for ${CALCULATOR_CPU} (cmake/cpus.txt)")
  endif()
  set(target ${cpu_target})
  set(architecture ${cpu_musl})
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cpu_qemu})
endif()
set(CALCULATOR_MUSL ON)
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${target}")
set(CMAKE_CXX_COMPILER ${target}-g++)

# musl's specs, where the architecture's musl-dev put them.
execute_process(COMMAND dpkg-query -L musl-dev:${architecture} OUTPUT_VARIABLE musl_files ERROR_QUIET)
string(REGEX MATCH "[^\n]*/musl-gcc\\.specs" specs "${musl_files}")
if(NOT EXISTS "${specs}")
  message(FATAL_ERROR "musl for ${CALCULATOR_CPU} is not installed (Debian: musl-dev:${architecture}, after "
                      "dpkg --add-architecture ${architecture} and apt-get update for another CPU)")
endif()
cmake_path(GET specs PARENT_PATH musl_libraries)
# musl's specs take every standard header folder away: the C++ library's come back, in the order
# in which g++ searches them, before musl's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -x c++ -v - INPUT_FILE /dev/null OUTPUT_QUIET
                ERROR_VARIABLE search RESULT_VARIABLE searched)
if(NOT searched EQUAL 0)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot be run: install g++-${target}")
endif()
string(REGEX MATCHALL "\n [^\n]*/c\\+\\+/[^\n]*" cxx_folders "${search}")
set(cxx_includes)
foreach(folder IN LISTS cxx_folders)
  string(STRIP "${folder}" folder)
  string(APPEND cxx_includes " -isystem ${folder}")
endforeach()
set(CMAKE_CXX_FLAGS_INIT "-specs=${specs}${cxx_includes} -include ${CMAKE_CURRENT_LIST_DIR}/musl/glibc_names.h")
# Every program is linked statically, the configure checks' too: the C++ library's shared object is
# built for glibc, and only header-only parts of the C++ library are used.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH ${musl_libraries})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
