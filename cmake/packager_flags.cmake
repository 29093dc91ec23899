# The flags a packager passes. CMake reads CXXFLAGS and LDFLAGS at the first configure into
# CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, and puts them on every compile and link command and
# into every configure check; they are left as CMake sets them. CPPFLAGS, which CMake does not read,
# is read here at the first configure into CALCULATOR_CPPFLAGS and goes in front of CMAKE_CXX_FLAGS,
# so that it reaches the same places. The project's own flags live on its targets, and the hardening
# (hardening.cmake) adds a flag only where the packager's flags do not set it. A packager who wants
# no optimisation of the project's configures with CMAKE_BUILD_TYPE=None, as Debian's dh does.
set(CALCULATOR_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags, read from CPPFLAGS at the first configure")
if(CALCULATOR_CPPFLAGS)
  string(PREPEND CMAKE_CXX_FLAGS "${CALCULATOR_CPPFLAGS} ")
endif()
