# Builds static programs on musl, the C library that Debian ships as musl-dev, for a CPU that
# cmake/musl-cpus lists: this machine's x86_64 or a CPU of cmake/cpus.txt whose musl column names an
# architecture; programs for another CPU run under qemu-user. Debian's g++ (g++-<target> for another
# CPU) compiles with musl's specs, which put musl's headers and libraries in place of glibc's, and
# with the C++ library's headers, of which only header-only parts are used. Debian: musl-dev
# (musl-dev:<arch> after dpkg --add-architecture for another CPU), g++-<target>, qemu-user.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALCULATOR_CPU)
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/musl-cpus OUTPUT_VARIABLE musl_cpus)
string(REGEX MATCH "(^|\n)${CALCULATOR_CPU} [^\n]*" musl_line "${musl_cpus}")
if(NOT CALCULATOR_CPU OR NOT musl_line)
  string(REGEX REPLACE " [^\n]*\n" " " names "${musl_cpus}")
  message(FATAL_ERROR "Set CALCULATOR_CPU to a CPU that Debian's musl covers (${names}), as in "
                      "CALCULATOR_CPU=aarch64 cmake --workflow --preset musl")
endif()
string(STRIP "${musl_line}" musl_line)
string(REPLACE " " ";" musl_line "${musl_line}")
list(GET musl_line 1 architecture)
list(GET musl_line 2 oldest)
# The tests run the programs under qemu as the oldest processor they must run on: a program for
# another CPU always, one for this machine's CPU in a second run beside the native one.
if(CALCULATOR_CPU STREQUAL CMAKE_HOST_SYSTEM_PROCESSOR)
  set(target ${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu)
  set(CALCULATOR_OLDEST_CPU_LAUNCHER qemu-${CALCULATOR_CPU} -cpu ${oldest})
else()
  include(${CMAKE_CURRENT_LIST_DIR}/cpu_line.cmake)
  read_cpu_line("${CALCULATOR_CPU}" "cmake/cpus.txt has no line for ${CALCULATOR_CPU}")
  set(target ${cpu_target})
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cpu_qemu} -cpu ${oldest})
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
include(${CMAKE_CURRENT_LIST_DIR}/find_root_only.cmake)
