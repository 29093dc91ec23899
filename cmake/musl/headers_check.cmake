# The C++ library's headers that the dialog and the programs include, as their sources name them,
# compiled on musl at configure time: where they need another of glibc's names than
# cmake/musl/glibc_names.h gives, the configure stops here and shows the compiler's words, which name
# it.
file(GLOB sources ${PROJECT_SOURCE_DIR}/dialog/*.h ${PROJECT_SOURCE_DIR}/dialog/*.cpp ${PROJECT_SOURCE_DIR}/programs/*.cpp)
set(headers)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^#include <[a-z_]+>")
  list(TRANSFORM lines REPLACE "^#include <([a-z_]+)>.*" "\\1")
  list(APPEND headers ${lines})
endforeach()
list(REMOVE_DUPLICATES headers)
list(SORT headers)
list(TRANSFORM headers REPLACE "(.+)" "#include <\\1>\n" OUTPUT_VARIABLE includes)
string(JOIN "" source ${includes} "int main() { return 0; }\n")
try_compile(headers_compile SOURCE_FROM_CONTENT headers.cpp "${source}" CXX_STANDARD 20 OUTPUT_VARIABLE output)
if(NOT headers_compile)
  string(REGEX MATCH "[^\n]*error:[^\n]*" first_error "${output}")
  message(FATAL_ERROR "The C++ library's headers need more of glibc under musl than cmake/musl/glibc_names.h "
                      "gives:\n  ${first_error}\nAdd the name there, with its reason.")
endif()
