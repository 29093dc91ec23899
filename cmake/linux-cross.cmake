# Cross-compiles for Linux on another CPU with Debian's cross compilers and runs what it builds
# under qemu-user. CALCULATOR_TARGET is the target's triple, as Debian's g++-<triple> package names it
# (with hyphens): s390x-linux-gnu, i686-linux-gnu, aarch64-linux-gnu, arm-linux-gnueabihf,
# arm-linux-gnueabi, powerpc64le-linux-gnu, mips64el-linux-gnuabi64 or riscv64-linux-gnu.
# Debian: g++-<triple>, qemu-user.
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

# qemu names two of the CPUs otherwise; -L finds the target's dynamic loader and libraries.
set(qemu_cpu "${CMAKE_SYSTEM_PROCESSOR}")
string(REGEX REPLACE "^i686$" "i386" qemu_cpu "${qemu_cpu}")
string(REGEX REPLACE "^powerpc64le$" "ppc64le" qemu_cpu "${qemu_cpu}")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_cpu} -L /usr/${CALCULATOR_TARGET})
