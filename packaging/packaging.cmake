# The packages: a .deb from a dynamically linked build, for Debian; a .tar.gz of the static musl
# programs for each CPU, for any Linux; a .zip of the Windows programs; and a .zip of the page. Each
# takes the programs and the documents in the form its platform expects.
include(GNUInstallDirs)
# The one identity that the .deb names, as its maintainer and as the signature of its changelog's
# entries. The authors have no mail address of their own: the default's is in the .invalid domain,
# which by definition reaches nobody.
set(CALCULATOR_PACKAGE_MAINTAINER "${CALCULATOR_AUTHORS} <authors@calculators.invalid>"
    CACHE STRING "The .deb's maintainer and changelog signature: a name and a mail address")

if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
  # The page and the programs it runs, in a .zip that any static file server serves as it is.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME web)
  set(CPACK_COMPONENTS_ALL web)
elseif(WIN32)
  # The Windows users' READMEs, in English and in Czech, and the licence, beside bin/: text files with
  # CR LF line ends, as Notepad shows them. The Czech one is UTF-8 and begins with a byte order mark,
  # by which every Notepad, old ones too, knows it as UTF-8 rather than the local code page.
  string(ASCII 239 187 191 byte_order_mark)
  foreach(document packaging/windows/README.txt:README.txt: packaging/windows/CTIMNE.txt:CTIMNE.txt:${byte_order_mark}
                   LICENSE:LICENSE.txt:)
    string(REPLACE ":" ";" parts "${document}")
    list(GET parts 0 source)
    list(GET parts 1 target)
    list(GET parts 2 start)
    configure_file(${PROJECT_SOURCE_DIR}/${source} ${CMAKE_BINARY_DIR}/documents/${target}.lf @ONLY)
    file(READ ${CMAKE_BINARY_DIR}/documents/${target}.lf text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${CMAKE_BINARY_DIR}/documents/${target} "${start}${text}")
    install(FILES ${CMAKE_BINARY_DIR}/documents/${target} DESTINATION . COMPONENT documents)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_COMPONENTS_ALL programs documents)
else()
  install(FILES ${CALCULATOR_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documents)

  # Debian's copyright file in the machine-readable format, and the changelog, compressed: only the
  # .deb takes them, in place of the documents above.
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " licence " ${licence}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/debian-copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DPACKAGE=${PROJECT_NAME}
            -DVERSION=${CALCULATOR_VERSION} "-DSIGNATURE=${CALCULATOR_PACKAGE_MAINTAINER}" -DOUTPUT=${CMAKE_BINARY_DIR}/debian/changelog
            -P ${PROJECT_SOURCE_DIR}/packaging/debian_changelog.cmake
    COMMAND ${GZIP_PROGRAM} -9nf ${CMAKE_BINARY_DIR}/debian/changelog
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/packaging/debian_changelog.cmake
            ${PROJECT_SOURCE_DIR}/cmake/changelog.cmake ${PROJECT_SOURCE_DIR}/cmake/calendar.cmake
    COMMENT "Writing the changelog for the .deb"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian_documents EXCLUDE_FROM_ALL)

  # A distribution takes dynamically linked programs only; the static musl programs run on any Linux
  # of their CPU, whose name the download bears.
  if(CALCULATOR_MUSL)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME linux-${CALCULATOR_CPU})
  elseif(CALCULATOR_STATIC_LINK)
    # Static glibc programs are this machine's (the default preset's, which start fastest): no package
    # takes them.
    return()
  else()
    set(CPACK_GENERATOR DEB)
    # A build made for the .deb (the package preset) stops at once without the tools that cpack needs
    # for it (see check_package_tools.cmake), not after building and testing.
    option(CALCULATOR_MAKES_DEB "Check at configure that the tools for the .deb are here" OFF)
    if(CALCULATOR_MAKES_DEB)
      include(${CMAKE_CURRENT_LIST_DIR}/deb_tools.cmake)
      require_deb_tools()
    endif()
  endif()
  set(CPACK_COMPONENTS_ALL programs manual documents)
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${CALCULATOR_VERSION})
set(CPACK_PACKAGE_VENDOR "${CALCULATOR_AUTHORS}")
set(CPACK_PACKAGE_CONTACT "${CALCULATOR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Three small console programs that talk Czech in plain ASCII and compute
what their messages call the area (obsah) of a circle, 3.14 times r times r,
and of a cuboid, the product of its three edges: menu-calculator asks which
of the two to compute, circle-calculator computes the circle alone, and
cuboid-prompt asks for the first edge of a cuboid and ends.
.
They read from a terminal or a pipe by exact rules, write results with six
significant digits, and exit with status 0 whatever they are given.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# One package each, made of the components that its generator takes (see the generator options).
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/package_generator_options.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/check_package_tools.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/reproducible_archives.cmake)
set(CPACK_CALCULATOR_RELEASE_EPOCH ${CALCULATOR_RELEASE_EPOCH})
set(CPACK_CALCULATOR_AR ${CMAKE_AR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the C library, found by dpkg-shlibdeps

include(CPack)
