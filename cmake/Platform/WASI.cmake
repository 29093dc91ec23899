# WASI, which CMake 3.25 does not know: programs are WebAssembly modules, and the build machine's
# usual folders are searched.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
include(Platform/UnixPaths)
