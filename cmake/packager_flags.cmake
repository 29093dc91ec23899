# CPPFLAGS, which CMake does not read, goes in front of CMAKE_CXX_FLAGS, so that it reaches every
# compile and link command and every configure check as CXXFLAGS does (BUILDING.md, "The flags that
# are read").
set(CALCULATOR_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags, read from CPPFLAGS at the first configure")
if(CALCULATOR_CPPFLAGS)
  string(PREPEND CMAKE_CXX_FLAGS "${CALCULATOR_CPPFLAGS} ")
endif()
