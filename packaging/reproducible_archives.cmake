# Run by cpack after it has made a package, so that the package is the same bytes whatever the
# umask, build folder, locale and time zone of the build.
list(GET CPACK_PACKAGE_FILES 0 package)

# A .tar.gz of the entries (paths relative to the folder), in that order, at the package's time,
# with the modes that the install rules give whatever the umask, owned by root.
function(write_tar_gz archive folder entries)
  execute_process(
    COMMAND tar --create --file=- --no-recursion --format=gnu --owner=root:0 --group=root:0
            --mtime=@$ENV{SOURCE_DATE_EPOCH} --mode=u+rw,go-w,a+rX -C ${folder} -- ${entries}
    COMMAND gzip -9n
    OUTPUT_FILE ${archive}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The .deb's own members (debian-binary and the two archives inside) are given the modes of the files
# cpack wrote them from, and the folders in data.tar.gz those of the staged folders: both follow the
# umask. data.tar.gz is made again from its own entries in name order, and the members are put
# together again by ar in deterministic mode (mode 644, owner 0 and time 0 for each), in the order
# that dpkg requires. cpack counts a folder's own size into Installed-Size, which depends on the file
# system that the package was staged on: it is worked out again as dpkg-gencontrol does, each file's
# size in KiB rounded up and one KiB for each folder, and control.tar.gz is made again.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(members debian-binary control.tar.gz data.tar.gz)
  set(unpacked ${CPACK_TOPLEVEL_DIRECTORY}/deb-members)
  file(REMOVE_RECURSE ${unpacked})
  file(MAKE_DIRECTORY ${unpacked}/data ${unpacked}/control)
  execute_process(COMMAND ${CPACK_CALCULATOR_AR} x ${package} ${members} WORKING_DIRECTORY ${unpacked}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -xzf ${unpacked}/data.tar.gz -C ${unpacked}/data COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -tzf ${unpacked}/data.tar.gz OUTPUT_VARIABLE data_entries COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" data_entries "${data_entries}")
  string(REPLACE "\n" ";" data_entries "${data_entries}")
  list(SORT data_entries)
  write_tar_gz(${unpacked}/data.tar.gz ${unpacked}/data "${data_entries}")

  set(installed_kib 0)
  foreach(entry IN LISTS data_entries)
    if(IS_DIRECTORY ${unpacked}/data/${entry})
      math(EXPR installed_kib "${installed_kib} + 1")
    else()
      file(SIZE ${unpacked}/data/${entry} size)
      math(EXPR installed_kib "${installed_kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()
  execute_process(COMMAND tar -xzf ${unpacked}/control.tar.gz -C ${unpacked}/control COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND tar -tzf ${unpacked}/control.tar.gz OUTPUT_VARIABLE control_entries COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE "\n$" "" control_entries "${control_entries}")
  string(REPLACE "\n" ";" control_entries "${control_entries}")
  file(READ ${unpacked}/control/control control)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${installed_kib}\n" control "${control}")
  file(WRITE ${unpacked}/control/control "${control}")
  write_tar_gz(${unpacked}/control.tar.gz ${unpacked}/control "${control_entries}")
  file(REMOVE ${package})
  execute_process(COMMAND ${CPACK_CALCULATOR_AR} rcD ${package} ${members} WORKING_DIRECTORY ${unpacked}
                  COMMAND_ERROR_IS_FATAL ANY)
  return()
endif()

# A .tar.gz or a .zip is filled in the order in which the file system lists the staged files, and
# without an entry for the top folder. The archive is made again from the same files in name order,
# with one entry for each file and folder (a .zip: for each file), at the package's time (see
# package_generator_options.cmake); a .tar.gz as write_tar_gz makes it.
cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME top)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(APPEND entries ${top})
list(SORT entries)

if(CPACK_GENERATOR STREQUAL "TGZ")
  write_tar_gz(${package} ${CPACK_TOPLEVEL_DIRECTORY} "${entries}")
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
