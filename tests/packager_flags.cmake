# Builds a program with a packager's flags, passed in the environment as a distribution passes them,
# and checks that they reach its compile and link commands whole and win over the project's own:
# --coverage links only where CXXFLAGS reach the link, repeated words stay (-isystem A -isystem B),
# CPPFLAGS stand in front of CXXFLAGS, each word whole, and a stack protector that they turn off is
# not turned on again. The build is unoptimised, as Debian's noopt gives (no -O in CXXFLAGS), and its
# programs must still need the C library alone: no range check or assertion of the C++ library may
# need its shared library.
#   cmake -DSOURCE=<sources> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCOMPILER=<c++> -DREADELF=<readelf>
#         -P packager_flags.cmake
unset(ENV{MAKEFLAGS})  # see tests/install_folders.cmake
set(build ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/first ${WORK}/second)
set(ENV{CXXFLAGS} "--coverage -fno-stack-protector -isystem ${WORK}/first -isystem ${WORK}/second")
set(ENV{CPPFLAGS} "-DPACKAGER_MARK=1")
set(ENV{LDFLAGS} "")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
                        -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(programs menu-calculator circle-calculator cuboid-prompt)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target ${programs} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${READELF} -d ${build}/bin/${program} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  # The C library and its dynamic loader (ld-linux-x86-64.so.2, ld64.so.2, ld.so.1), which its
  # unwinder's lookup (_dl_find_object) may name.
  list(FILTER needed EXCLUDE REGEX "\\[(libc\\.so\\.[0-9]+|ld[-.a-z0-9_]*\\.so\\.[0-9]+)\\]")
  if(needed)
    message(FATAL_ERROR "The unoptimised ${program} needs more than the C library: ${needed}")
  endif()
endforeach()

file(READ ${build}/compile_commands.json commands)
string(REGEX MATCH "\"command\": \"([^\"]*cuboid_prompt.cpp)\"" command "${commands}")
set(command "${CMAKE_MATCH_1}")
# The packager's words, CPPFLAGS in front of CXXFLAGS, must stand in the command whole and in order,
# one after another: compared as lists of words, so that a word glued to the next is found missing.
separate_arguments(words UNIX_COMMAND "${command}")
separate_arguments(expected UNIX_COMMAND "$ENV{CPPFLAGS} $ENV{CXXFLAGS}")
string(FIND ";${words};" ";${expected};" found)
if(found EQUAL -1)
  list(JOIN expected " " expected)
  message(FATAL_ERROR "The compile command lacks the words \"${expected}\", in this order:\n${command}")
endif()
if(command MATCHES "-fstack-protector")
  message(FATAL_ERROR "The compile command turns the stack protector on again:\n${command}")
endif()
