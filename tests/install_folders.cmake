# Configures, builds and installs the programs twice into a DESTDIR of their own: once into the GNU
# install folders as they come, once with them moved (relative folders and an absolute one), and checks that every file lands where its folder
# says and nowhere else.
#   cmake -DSOURCE=<sources> -DWORK=<scratch folder> -DGENERATOR=<generator> -DCOMPILER=<c++> -P install_folders.cmake
function(install_into name)  # then the options that configure the folders
  set(build ${WORK}/${name}-build)
  set(destination ${WORK}/${name}-root)
  file(REMOVE_RECURSE ${build} ${destination})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${COMPILER}
                          -DBUILD_TESTING=OFF ${ARGN}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${destination} ${CMAKE_COMMAND} --install ${build}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${destination} ${destination}/*)
  set(${name}_files ${files} PARENT_SCOPE)
endfunction()

function(expect_files name)  # then the files expected
  set(expected ${ARGN})
  list(SORT expected)
  list(SORT ${name}_files)
  if(NOT ${name}_files STREQUAL expected)
    list(JOIN ${name}_files "\n  " found)
    list(JOIN expected "\n  " wanted)
    message(FATAL_ERROR "The ${name} install holds\n  ${found}\nwhere it should hold\n  ${wanted}")
  endif()
endfunction()

set(programs circle-calculator cuboid-prompt menu-calculator)
set(pages ${programs})
list(TRANSFORM pages APPEND .1.gz)
# Each page in English and in Czech: the first three of a list of six are English.
set(documents README.md LICENSE CHANGELOG.md)

install_into(default)
set(files ${programs})
list(TRANSFORM files PREPEND usr/local/bin/)
set(page_files ${pages} ${pages})
list(TRANSFORM page_files PREPEND usr/local/share/man/man1/ AT 0 1 2)
list(TRANSFORM page_files PREPEND usr/local/share/man/cs/man1/ AT 3 4 5)
set(document_files ${documents})
list(TRANSFORM document_files PREPEND usr/local/share/doc/calculators/)
expect_files(default ${files} ${page_files} ${document_files})

install_into(moved -DCMAKE_INSTALL_PREFIX=/opt/calculators -DCMAKE_INSTALL_BINDIR=programs
             -DCMAKE_INSTALL_DATAROOTDIR=data -DCMAKE_INSTALL_MANDIR=/srv/manual -DCMAKE_INSTALL_DOCDIR=notes)
set(files ${programs})
list(TRANSFORM files PREPEND opt/calculators/programs/)
set(page_files ${pages} ${pages})
list(TRANSFORM page_files PREPEND srv/manual/man1/ AT 0 1 2)
list(TRANSFORM page_files PREPEND srv/manual/cs/man1/ AT 3 4 5)
set(document_files ${documents})
list(TRANSFORM document_files PREPEND opt/calculators/notes/)
expect_files(moved ${files} ${page_files} ${document_files})
