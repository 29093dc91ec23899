# Writes the page as one file (cmake -P): index.html with its style sheet, its script, its icon and
# the programs' module in it, compressed with gzip and written in base64, with the programs' names;
# the service worker; and build.txt, the build's id, by which the page and its service worker name
# the build: the first 16 hexadecimal digits of a SHA-256 of everything that the page and the files
# beside it are made of.
#   -DPAGE=<folder written to> -DSOURCE=<web/> -DMODULE=<the programs' module>
#   -DPROGRAMS=<names, between |>
#   -DGZIP=<gzip> -DBASE64=<base64>
function(base64_of variable)
  execute_process(COMMAND ${ARGN} COMMAND ${BASE64} -w0 OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# A script as the page ships it: without the lines that are comments alone, which are a tenth of its
# bytes, nor those that are only for the linter. The scripts hold no string that runs over several
# lines, which this would cut.
function(read_script file variable)
  file(READ ${file} text)
  string(REGEX REPLACE "^[ ]*//[^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "\n[ ]*(//|/\\* (exported|global) )[^\n]*" "" text "${text}")
  string(REPLACE "'use strict';\n" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/terminal.css PAGE_STYLE)
# The page's script: the programs' side, the terminal, the updates, in one block (index.html).
set(PAGE_SCRIPT "")
foreach(part programs terminal updates)
  read_script(${SOURCE}/${part}.js text)
  string(APPEND PAGE_SCRIPT "${text}")
endforeach()
base64_of(icon cat ${SOURCE}/icon.svg)
set(PAGE_ICON "data:image/svg+xml;base64,${icon}")
string(REPLACE "|" " " programs "${PROGRAMS}")
base64_of(module ${GZIP} -9nc ${MODULE})
set(PAGE_MODULE "<script type=\"application/octet-stream\" id=\"programs-module\" data-programs=\"${programs}\">${module}</script>\n")
set(made_of "")
foreach(file index.html terminal.css programs.js terminal.js updates.js icon.svg service-worker.js manifest.webmanifest)
  file(SHA256 ${SOURCE}/${file} hash)
  string(APPEND made_of "${file} ${hash}\n")
endforeach()
file(SHA256 ${MODULE} hash)
string(APPEND made_of "programs ${PROGRAMS} ${hash}\n")
string(SHA256 hash "${made_of}")
string(SUBSTRING ${hash} 0 16 PAGE_BUILD)
configure_file(${SOURCE}/index.html ${PAGE}/index.html @ONLY)
file(WRITE ${PAGE}/build.txt "${PAGE_BUILD}\n")
read_script(${SOURCE}/service-worker.js worker)
file(WRITE ${PAGE}/service-worker.js "${worker}")

