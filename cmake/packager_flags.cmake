# The flags a packager passes: CXXFLAGS and LDFLAGS, which CMake reads at the first configure into
# CMAKE_CXX_FLAGS and CMAKE_EXE_LINKER_FLAGS, and CPPFLAGS, which CMake does not read and which is
# read here at the first configure into CALCULATOR_CPPFLAGS. They go last on every command line,
# after the project's own flags, so that each of them wins over a project flag it contradicts
# (-O1 over -O3, -fcf-protection=none over -fcf-protection). The hardening (hardening.cmake) adds
# a flag only where these do not set it.
set(CALCULATOR_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING "Preprocessor flags, read from CPPFLAGS at the first configure")
set(CALCULATOR_PACKAGER_COMPILE_FLAGS "${CALCULATOR_CPPFLAGS} ${CMAKE_CXX_FLAGS}")
set(CALCULATOR_PACKAGER_LINK_FLAGS "${CMAKE_EXE_LINKER_FLAGS}")
set(CMAKE_CXX_FLAGS "")
set(CMAKE_EXE_LINKER_FLAGS "")

# Puts the packager's flags after every other flag of each target of the folder and the ones below.
function(put_packager_flags_last folder)
  separate_arguments(compile_flags UNIX_COMMAND "${CALCULATOR_PACKAGER_COMPILE_FLAGS}")
  separate_arguments(link_flags UNIX_COMMAND "${CALCULATOR_PACKAGER_LINK_FLAGS}")
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${compile_flags})
    endif()
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE ${link_flags})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    put_packager_flags_last(${subfolder})
  endforeach()
endfunction()
