# Writes the page as one file (cmake -P): index.html with its style sheet, its script, its icon and
# each program's module in it, the modules compressed with gzip and written in base64.
#   -DPAGE=<folder written to> -DSOURCE=<web/> -DMODULES=<folder of the modules>
#   -DPROGRAMS=<names, between |>
#   -DGZIP=<gzip> -DBASE64=<base64>
function(base64_of variable)
  execute_process(COMMAND ${ARGN} COMMAND ${BASE64} -w0 OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/terminal.css PAGE_STYLE)
file(READ ${SOURCE}/terminal.js PAGE_SCRIPT)
base64_of(icon cat ${SOURCE}/icon.svg)
set(PAGE_ICON "data:image/svg+xml;base64,${icon}")
set(PAGE_MODULES "")
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(program IN LISTS PROGRAMS)
  base64_of(module ${GZIP} -9nc ${MODULES}/${program}.wasm)
  string(APPEND PAGE_MODULES "<script type=\"application/octet-stream\" data-program=\"${program}\">${module}</script>\n")
endforeach()
configure_file(${SOURCE}/index.html ${PAGE}/index.html @ONLY)

