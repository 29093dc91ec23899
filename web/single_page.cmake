# Writes the page as one file (cmake -P): index.html with its style sheet, its script, its icon and
# the programs' module in it, compressed with gzip and written in base64, with the programs' names.
#   -DPAGE=<folder written to> -DSOURCE=<web/> -DMODULE=<the programs' module>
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
string(REPLACE "|" " " programs "${PROGRAMS}")
base64_of(module ${GZIP} -9nc ${MODULE})
set(PAGE_MODULE "<script type=\"application/octet-stream\" id=\"programs-module\" data-programs=\"${programs}\">${module}</script>\n")
configure_file(${SOURCE}/index.html ${PAGE}/index.html @ONLY)

