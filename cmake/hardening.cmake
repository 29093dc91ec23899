# The hardening that Debian's dpkg-buildflags gives with hardening=+all, for every Linux build:
# position-independent programs, a stack protector, fortified C library calls, stack clash
# protection, control-flow protection where the target has it, and read-only relocations bound at
# start. Flags that a packager passes come first on each command line and are all kept; the one
# flag that a packager's own value would clash with, _FORTIFY_SOURCE, is added only when none is given.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "CALCULATOR_HAS${flag}" supported)
  check_cxx_compiler_flag(${flag} ${supported})
  if(${supported})
    add_compile_options(${flag})
  endif()
endforeach()
# The C library fortifies its calls only in optimised code, and warns otherwise.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
