# Cross-compiles for Linux on another CPU with Debian's cross compilers and runs what it builds
# under qemu-user. CALCULATOR_TARGET is the target's triple: s390x-linux-gnu (big-endian),
# i686-linux-gnu (32-bit) or aarch64-linux-gnu. Debian: g++-<triple with hyphens>, qemu-user.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALCULATOR_TARGET)
if(NOT CALCULATOR_TARGET)
  message(FATAL_ERROR "Set CALCULATOR_TARGET to the target's triple, such as s390x-linux-gnu")
endif()
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${CALCULATOR_TARGET}")
set(CMAKE_CXX_COMPILER ${CALCULATOR_TARGET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${CALCULATOR_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu names the 32-bit x86 CPU i386; -L finds the target's dynamic loader and libraries.
string(REPLACE "i686" "i386" qemu_cpu "${CMAKE_SYSTEM_PROCESSOR}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu} -L /usr/${CALCULATOR_TARGET})
