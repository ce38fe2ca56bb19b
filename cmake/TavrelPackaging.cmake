# Release packages, made by `cpack` from one build: a zip on Windows, a .tar.gz
# and a .deb on Linux. Each holds what `cmake --install` installs (libraries,
# import libraries, headers, the CMake package, the tool where it is built,
# on Windows the compiler's runtime DLLs) and USING.txt, which tells a host
# how to link and run with them.

# The generators, also for the tests (include(CPack) leaves CPACK_GENERATOR
# set to the source package's).
if(WIN32)
  set(TAVREL_PACKAGE_GENERATORS ZIP)
  # Beside the folders bin/, include/ and lib/, where whoever unpacks the zip sees it first.
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/USING.txt DESTINATION .)
  if(MINGW)
    # The compiler's runtime, which the DLLs share with the host, beside them.
    install(FILES ${TAVREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
else()
  set(TAVREL_PACKAGE_GENERATORS TGZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND TAVREL_PACKAGE_GENERATORS DEB)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/USING.txt DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrel)
endif()

set(TAVREL_PACKAGE_MAINTAINER "Tavrel maintainers <maintainers@users.noreply.c-seed-88433a2c.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR ${TAVREL_PACKAGE_GENERATORS})
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME Tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel reads CSV files written by spreadsheet programs and scripts (UTF-8, UTF-16 or Windows-1252) \
into a table of UTF-16 text cells, ZCSVTable, and writes tables back in one dialect that spreadsheet \
programs open as is. The package holds the shared libraries Tavrel, Scrim and Tallis, their headers \
and the CMake package for find_package(Tavrel CONFIG).")
if(TAVREL_BUILD_TOOLS)
  string(APPEND CPACK_PACKAGE_DESCRIPTION " The tavrel command-line tool shows, counts and converts CSV files.")
endif()

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# tavrel_<version>-<release>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps (Debian's dpkg-dev) names the packages of libc, libstdc++ and
# libgcc the libraries and the tool were linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
