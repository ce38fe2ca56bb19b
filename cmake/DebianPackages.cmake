# The Debian packages, split as Debian splits a library (docs/packaging.md):
#   lib<name><soversion>  one per shared library, named after its soname:
#                         libtavrel0, libscrim0, libtallis0
#   libtavrel-dev         headers, the .so links, CMake and pkg-config files
#   tavrel                the tool, its manual page and bash completion
# Each holds /usr/share/doc/<package>/copyright (Debian's machine-readable
# format: Tavrel's licence and those of the third-party code the package
# ships), changelog.Debian.gz and a lintian override (see docs/packaging.md),
# installed only into that package's component (EXCLUDE_FROM_ALL keeps them
# out of the archives).
#
# Made from a build configured with -DCMAKE_INSTALL_PREFIX=/usr, the packages
# install where Debian's do (GNUInstallDirs: /usr/lib/<multiarch>); they
# install under this build's prefix, as its pkg-config files say.

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProjectConfig.cmake)
set(CPACK_TAVREL_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE tavrel)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# <package>_<version>-<release>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps names the packages of libc, libstdc++ and libgcc the libraries
# and the tool were linked against; the packages' own libraries depend on each
# other through the components' DEPENDS, and dpkg-shlibdeps finds them in
# the build (a package's staging tree holds only its own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
foreach(library Tavrel Scrim Tallis)
  get_target_property(library_dir ${library} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${library_dir})
endforeach()
# DEBIAN/shlibs: a program built against a release needs that release or a later one of the same soname.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# CPack's own ldconfig calls in postinst and postrm give way to libc's ldconfig trigger.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianTriggers.cmake)

set(deb_version ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(deb_dir ${PROJECT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${deb_dir})

# A release's packages carry its entry in the Debian changelog.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tavrel \\(${deb_version}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins with \"${changelog_head}\": add an entry for ${deb_version}")
endif()
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_LIST_DIR}/debian/changelog
                OUTPUT_FILE ${deb_dir}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${PROJECT_SOURCE_DIR}/LICENSE
             ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.txt)

# Tavrel's own paragraph of the copyright files: LICENSE in Debian's format.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)\n$")
  message(FATAL_ERROR "LICENSE is not the MIT licence with one copyright line")
endif()
set(holder ${CMAKE_MATCH_1})
string(REPLACE "\n\n" "\n.\n" licence_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " licence_text " ${licence_text}")
file(READ ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.txt notices)

# Writes the copyright file of `package` into `out`: Tavrel's paragraph, then
# the paragraphs of THIRD_PARTY_NOTICES.txt whose Files field begins with
# each of the patterns that follow.
function(tavrel_debian_copyright out package)
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tavrel

Files: *
Copyright: ${holder}
License: Expat
${licence_text}
")
  foreach(pattern ${ARGN})
    string(FIND "${notices}" "\nFiles: ${pattern}" start)
    if(start EQUAL -1)
      message(FATAL_ERROR "THIRD_PARTY_NOTICES.txt has no paragraph for ${pattern}, which ${package} ships")
    endif()
    string(SUBSTRING "${notices}" ${start} -1 rest)
    string(FIND "${rest}" "\n\n" end)
    string(SUBSTRING "${rest}" 0 ${end} paragraph)
    string(APPEND text "${paragraph}\n")
  endforeach()
  file(WRITE ${out} "${text}")
endfunction()

# Gives the component `component` the Debian package `package` of section
# `section`, whose synopsis is `summary` and extended description
# `description`, with its copyright file (Tavrel's licence and the third-party
# paragraphs that follow) and the changelog.
function(tavrel_debian_package component package section summary description)
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_PACKAGE_SECTION ${section} PARENT_SCOPE)
  set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
  set(doc_dir ${deb_dir}/${package})
  tavrel_debian_copyright(${doc_dir}/copyright ${package} ${ARGN})
  install(FILES ${doc_dir}/copyright ${deb_dir}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
  install(FILES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endfunction()

# The extended descriptions, in lines short enough for Debian's tools.
set(about_tavrel "Tavrel reads CSV files written by spreadsheet programs and scripts (UTF-8,
UTF-16 or Windows-1252) into a table of UTF-16 text cells, ZCSVTable, and
writes tables back in one dialect that spreadsheet programs open as is.\n")
foreach(library TAVREL SCRIM TALLIS)
  set(CPACK_DEBIAN_${library}_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
endforeach()
tavrel_debian_package(Tavrel libtavrel${PROJECT_VERSION_MAJOR} libs "CSV tables for host applications"
                      "${about_tavrel}\nThis package holds the shared library libTavrel." "boost/")
tavrel_debian_package(Scrim libscrim${PROJECT_VERSION_MAJOR} libs "buffer provider of the Tavrel CSV library"
                      "${about_tavrel}\nThis package holds libScrim, the buffer provider Tavrel loads.")
tavrel_debian_package(Tallis libtallis${PROJECT_VERSION_MAJOR} libs "logging library of the Tavrel CSV library"
                      "${about_tavrel}\nThis package holds libTallis, the logging library Tavrel reports to.")
tavrel_debian_package(Development libtavrel-dev libdevel "CSV tables for host applications (development files)"
                      "${about_tavrel}\nThis package holds the headers, the CMake package for
find_package(Tavrel CONFIG) and the pkg-config files tavrel, tallis and scrim.")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/USING.txt DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtavrel-dev
        COMPONENT Development EXCLUDE_FROM_ALL)
set(CPACK_COMPONENTS_ALL Tavrel Scrim Tallis Development)
if(TAVREL_BUILD_TOOLS)
  tavrel_debian_package(Tool tavrel utils "show, check and convert CSV files"
                        "The tavrel command shows CSV files as tables, counts their rows and
columns, checks what the Tavrel library would drop when loading them, and
converts them to the dialect Tavrel writes." "boost/" "CLI11/" "nlohmann/")
  list(APPEND CPACK_COMPONENTS_ALL Tool)
endif()

set(CPACK_COMPONENT_TAVREL_DEPENDS Scrim Tallis)
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS Tavrel Scrim Tallis)
set(CPACK_COMPONENT_TOOL_DEPENDS Tavrel Scrim Tallis)
