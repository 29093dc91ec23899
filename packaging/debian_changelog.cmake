# Writes CHANGELOG.md in the format of a Debian changelog, which is what a .deb's changelog.gz holds:
#   cmake -DCHANGELOG=CHANGELOG.md -DPACKAGE=name -DVERSION=version -DSIGNATURE="Name <address>" -DOUTPUT=file
#         -P debian_changelog.cmake
# Each "## VERSION - YYYY-MM-DD" section becomes one entry; its "- " items become "  * " items. An
# "## Unreleased" section becomes an UNRELEASED entry of the build's VERSION, dated as the release
# below it.

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/changelog.cmake)

# The day of the week of a date, as an RFC 2822 date names it: 1970-01-01 was a Thursday.
function(weekday_name year month day result)
  days_since_1970(${year} ${month} ${day} days)
  math(EXPR index "(${days} + 4) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${index} name)
  set(${result} ${name} PARENT_SCOPE)
endfunction()

set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
file(STRINGS ${CHANGELOG} lines ENCODING UTF-8)
set(entries "")
set(entry "")
set(trailer "")
foreach(line IN LISTS lines)
  read_release_heading("${line}" release)
  if(line STREQUAL "## Unreleased")
    set(entry "${PACKAGE} (${VERSION}) UNRELEASED; urgency=medium\n\n")
  elseif(release_version)
    math(EXPR month_index "${release_month} - 1")
    list(GET months ${month_index} month_name)
    weekday_name(${release_year} ${release_month} ${release_day} day_name)
    string(SUBSTRING "${release_date}" 8 2 day_of_month)
    set(release_trailer "\n -- ${SIGNATURE}  ${day_name}, ${day_of_month} ${month_name} ${release_year} 00:00:00 +0000\n\n")
    if(entry AND NOT trailer)
      set(trailer "${release_trailer}")
    endif()
    string(APPEND entries "${entry}${trailer}")
    set(entry "${PACKAGE} (${release_version}) unstable; urgency=medium\n\n")
    set(trailer "${release_trailer}")
  elseif(entry AND line MATCHES "^- (.*)")
    string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
  elseif(entry AND line MATCHES "^  (.*)")
    string(APPEND entry "    ${CMAKE_MATCH_1}\n")
  elseif(entry AND NOT line STREQUAL "")
    string(APPEND entry "  ${line}\n")
  endif()
endforeach()
string(APPEND entries "${entry}${trailer}")
string(REGEX REPLACE "\n\n$" "\n" entries "${entries}")
file(WRITE ${OUTPUT} "${entries}")
