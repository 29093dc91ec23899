# Run by cpack after it has made a package, so that the package is the same bytes whatever the
# umask, build folder, locale and time zone of the build.
list(GET CPACK_PACKAGE_FILES 0 package)

# The .deb's own members (debian-binary and the two archives inside) are given the modes of the files
# cpack wrote them from, which follow the umask: they are put together again by ar in deterministic
# mode (mode 644, owner 0 and time 0 for each), in the order that dpkg requires.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(members debian-binary control.tar.gz data.tar.gz)
  set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/deb-members)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${CPACK_CALCULATOR_AR} x ${package} ${members} WORKING_DIRECTORY ${unpacked}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${package})
  execute_process(COMMAND ${CPACK_CALCULATOR_AR} rcD ${package} ${members} WORKING_DIRECTORY ${unpacked}
                  COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

# A .tar.gz or a .zip is filled in the order in which the file system lists the staged files, and
# without an entry for the top folder. The archive is made again from the same files in name order,
# with one entry for each file and folder (a .zip: for each file), at the package's time (see
# package_generator_options.cmake), with the modes that the install rules give whatever the umask,
# and in a .tar.gz owned by root.
cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME top)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(APPEND entries ${top})
list(SORT entries)

if(CPACK_GENERATOR STREQUAL "TGZ")
  execute_process(
    COMMAND tar --create --file=- --no-recursion --format=gnu --owner=root:0 --group=root:0
            --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u+rw,go-w,a+rX -C ${CPACK_TOPLEVEL_DIRECTORY} -- ${entries}
    COMMAND gzip -9n
    OUTPUT_FILE ${package}
    COMMAND_ERROR_IS_FATAL ANY)
else()
  # cmake's archiver takes a folder with all it holds: the .zip lists the files alone. It gives
  # each entry SOURCE_DATE_EPOCH as its modification, access and creation time.
  set(files)
  foreach(entry IN LISTS entries)
    if(NOT IS_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}/${entry})
      list(APPEND files ${entry})
    endif()
  endforeach()
  list(JOIN files "\n" file_list)
  file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/zip-entries.txt "${file_list}\n")
  file(REMOVE ${package})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip
            --files-from=${CPACK_TOPLEVEL_DIRECTORY}/zip-entries.txt
    WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
    COMMAND_ERROR_IS_FATAL ANY)
endif()
