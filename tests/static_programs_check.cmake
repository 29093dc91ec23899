# Shows static_programs.cmake failing where it must, and passing where it must, on programs linked
# here: a dynamic one; three programs of which only the last is dynamic; a position-independent one
# that asks for no loader but names the C library; a static one where a static-pie is required; one
# linked with glibc where musl's are required.
#   cmake -DCOMPILER=<c++> -DREADELF=<readelf> -DWORK=<scratch folder> -P static_programs_check.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/main.cpp "int main() { return 0; }\n")

function(link name)  # then the link options
  execute_process(COMMAND ${COMPILER} ${ARGN} ${WORK}/main.cpp -o ${WORK}/${name} RESULT_VARIABLE status
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Linking ${name} (${ARGN}) failed:\n${error}")
  endif()
endfunction()
link(static -static)
link(static-pie -static-pie)
link(dynamic)
link(loader-less-pie -pie -fPIE -Wl,--no-dynamic-linker)

# A folder of programs named one, two and three, copies of the given kinds, checked as a build's are.
function(expect outcome what position_independent musl one two three)
  set(folder ${WORK}/${what})
  string(REPLACE " " "-" folder "${folder}")
  file(MAKE_DIRECTORY ${folder})
  foreach(name one two three)
    file(COPY_FILE ${WORK}/${${name}} ${folder}/${name})
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DFOLDER=${folder} -DPROGRAMS=one,two,three
                          -DPOSITION_INDEPENDENT=${position_independent} -DMUSL=${musl}
                          -P ${CMAKE_CURRENT_LIST_DIR}/static_programs.cmake
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
  if(outcome STREQUAL "fails" AND status EQUAL 0)
    message(SEND_ERROR "The check passed ${what}")
  elseif(outcome STREQUAL "passes" AND NOT status EQUAL 0)
    message(SEND_ERROR "The check failed ${what}:\n${said}")
  endif()
endfunction()

expect(passes "static programs" OFF OFF static static static)
expect(passes "static-pie programs" ON OFF static-pie static-pie static-pie)
expect(fails "dynamic programs" OFF OFF dynamic dynamic dynamic)
expect(fails "two static programs and a dynamic one" OFF OFF static static dynamic)
expect(fails "a program without a loader that names a library" OFF OFF static loader-less-pie static)
expect(fails "a static program where static-pie is required" ON OFF static-pie static static-pie)
expect(fails "glibc's static programs where musl's are required" OFF ON static static static)
