# Hardening for every Linux build: position-independent programs, a stack protector, fortified C
# library calls (in optimised code, where the C library fortifies), stack clash protection and
# control-flow protection where the compiler takes them, and read-only relocations bound at start.
# Each is added only where the packager's flags (packager_flags.cmake) do not set it themselves.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(REGEX REPLACE "^-f|-strong$" "" name ${flag})  # stack-protector, stack-clash-protection, cf-protection
  if(CMAKE_CXX_FLAGS MATCHES "-f(no-)?${name}")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "CALCULATOR_HAS${flag}" supported)
  # A target that ignores the flag says so in a warning (alpha and hppa of the stack protector).
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(${flag} ${supported})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${supported})
    add_compile_options(${flag})
  endif()
endforeach()
# musl has no fortified functions: the definition would promise what it does not do.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE" AND NOT CALCULATOR_MUSL)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(no)?relro")
  add_link_options(-Wl,-z,relro)
endif()
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,?(now|lazy)")
  add_link_options(-Wl,-z,now)
endif()
