# Checks that each program is static: its program headers ask for no dynamic loader (INTERP) and its
# dynamic section, if it has one (a static-pie), names no library (NEEDED). With POSITION_INDEPENDENT
# on, each must be position-independent too (ELF type DYN), as a static-pie is. With MUSL on, each must
# hold none of glibc's own messages, which every program linked with glibc has ("Fatal glibc error").
#   cmake -DREADELF=<readelf> -DFOLDER=<the programs' folder> -DPROGRAMS=<name,...> [-DPOSITION_INDEPENDENT=ON]
#         [-DMUSL=ON] -P static_programs.cmake
string(REPLACE "," ";" names "${PROGRAMS}")
foreach(name IN LISTS names)
  set(program ${FOLDER}/${name})
  execute_process(COMMAND ${READELF} -h -l -d -W ${program} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  if(headers MATCHES "INTERP|NEEDED")
    string(REGEX MATCHALL "[^\n]*(INTERP|NEEDED|interpreter)[^\n]*" found "${headers}")
    list(JOIN found "\n" found)
    message(FATAL_ERROR "${program} is not static:\n${found}")
  endif()
  if(MUSL)
    file(STRINGS ${program} glibc_messages REGEX "glibc")
    if(glibc_messages)
      list(LENGTH glibc_messages count)
      message(FATAL_ERROR "${program} holds ${count} messages of glibc: it is not musl's")
    endif()
  endif()
  if(POSITION_INDEPENDENT AND NOT headers MATCHES "Type: +DYN")
    string(REGEX MATCH "Type:[^\n]*" type "${headers}")
    message(FATAL_ERROR "${program} is not position-independent: ${type}")
  endif()
endforeach()
