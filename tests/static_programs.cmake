# Checks that each program is static: its program headers ask for no dynamic loader (INTERP) and its
# dynamic section, if it has one (a static-pie), names no library (NEEDED).
#   cmake -DREADELF=<readelf> -DFOLDER=<the programs' folder> -DPROGRAMS=<name,...> -P static_programs.cmake
string(REPLACE "," ";" names "${PROGRAMS}")
foreach(name IN LISTS names)
  set(program ${FOLDER}/${name})
  execute_process(COMMAND ${READELF} -l -d -W ${program} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  if(headers MATCHES "INTERP|NEEDED")
    string(REGEX MATCHALL "[^\n]*(INTERP|NEEDED|interpreter)[^\n]*" found "${headers}")
    list(JOIN found "\n" found)
    message(FATAL_ERROR "${program} is not static:\n${found}")
  endif()
endforeach()
