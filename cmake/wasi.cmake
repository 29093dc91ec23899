# Builds the programs as WebAssembly modules for WASI, with Debian's clang, lld, llvm, wasi-libc,
# libc++-dev-wasm32 and libclang-rt-dev-wasm32, and runs what it builds under node's built-in WASI
# (Debian: nodejs).
set(CMAKE_SYSTEM_NAME WASI)
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})  # Platform/WASI.cmake, for CMake before 3.27
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian keeps WASI's headers and libraries in the wasm32-wasi folders under /usr, where clang looks
# for them with this sysroot.
set(CMAKE_SYSROOT /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# wasm-ld takes only an archive whose index LLVM's archiver wrote: GNU ar writes none for
# WebAssembly objects.
find_program(CMAKE_AR llvm-ar REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-warnings ${CMAKE_CURRENT_LIST_DIR}/wasi-run.mjs)
