# Configures, builds and installs the programs twice into a DESTDIR of their own: once into the GNU
# install folders as they come, once with them moved (relative folders and an absolute one), and
# checks that every file lands where its folder says and nowhere else.
#   cmake -DSOURCE=<sources> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCOMPILER=<c++> -P install_folders.cmake
# A make that runs the tests hands its job server down in MAKEFLAGS, whose descriptors do not reach
# these builds: each make of theirs would warn and run alone. They are builds of their own.
unset(ENV{MAKEFLAGS})

function(install_into name)  # then the options that configure the folders
  set(build ${WORK}/${name}-build)
  set(destination ${WORK}/${name}-root)
  file(REMOVE_RECURSE ${build} ${destination})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
                          -DBUILD_TESTING=OFF ${ARGN}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  # One configuration for the build and the install, also where the generator makes several.
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --config Release OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${destination} ${CMAKE_COMMAND} --install ${build}
                          --config Release
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${destination} ${destination}/*)
  set(${name}_files ${files} PARENT_SCOPE)
  # The programs and the documents, as the build lists them.
  file(STRINGS ${build}/release-facts.txt listed REGEX "^(programs|documents)=")
  foreach(line IN LISTS listed)
    string(REGEX MATCH "^([a-z]+)=(.*)$" line "${line}")
    string(REPLACE " " ";" ${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    set(${CMAKE_MATCH_1} ${${CMAKE_MATCH_1}} PARENT_SCOPE)
  endforeach()
endfunction()

# The programs in bindir, each manual page in English in mandir/man1 and in Czech in mandir/cs/man1,
# the documents in docdir, and nothing else: folders as seen from the root of the DESTDIR.
function(expect_install name bindir mandir docdir)
  set(expected)
  foreach(program IN LISTS programs)
    list(APPEND expected ${bindir}/${program} ${mandir}/man1/${program}.1.gz ${mandir}/cs/man1/${program}.1.gz)
  endforeach()
  foreach(document IN LISTS documents)
    list(APPEND expected ${docdir}/${document})
  endforeach()
  list(SORT expected)
  list(SORT ${name}_files)
  if(NOT ${name}_files STREQUAL expected)
    list(JOIN ${name}_files "\n  " found)
    list(JOIN expected "\n  " wanted)
    message(FATAL_ERROR "The ${name} install holds\n  ${found}\nwhere it should hold\n  ${wanted}")
  endif()
endfunction()

install_into(default)
expect_install(default usr/local/bin usr/local/share/man usr/local/share/doc/calculators)

install_into(moved -DCMAKE_INSTALL_PREFIX=/opt/calculators -DCMAKE_INSTALL_BINDIR=programs
             -DCMAKE_INSTALL_DATAROOTDIR=data -DCMAKE_INSTALL_MANDIR=/srv/manual -DCMAKE_INSTALL_DOCDIR=notes)
expect_install(moved opt/calculators/programs srv/manual opt/calculators/notes)
