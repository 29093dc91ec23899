# Cross-compiles for Linux on another CPU with Debian's cross compilers and runs what it builds
# under qemu-user. CALCULATOR_CPU names the CPU as cmake/cpus.txt lists it (s390x, mipsel, m68k, ...).
# Debian: g++-<target>, qemu-user.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALCULATOR_CPU)
include(${CMAKE_CURRENT_LIST_DIR}/cpu_line.cmake)
read_cpu_line("${CALCULATOR_CPU}" "Set CALCULATOR_CPU to one of the CPUs of cmake/cpus.txt, as in \
CALCULATOR_CPU=s390x cmake --workflow --preset cross")
set(target ${cpu_target})
if(cpu_link STREQUAL "static")
  set(CALCULATOR_STATIC_LINK ON CACHE BOOL "Link the programs statically, as cmake/cpus.txt says for this CPU")
endif()
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${target}")
set(CMAKE_CXX_COMPILER ${target}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${target})
include(${CMAKE_CURRENT_LIST_DIR}/find_root_only.cmake)
# -L finds the target's dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${cpu_qemu} -L /usr/${target})
if(NOT cpu_oldest STREQUAL "-")
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${cpu_oldest})
endif()
