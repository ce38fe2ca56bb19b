# Release packages, made by `cpack` from one build: a zip on Windows, a .tar.gz
# and Debian packages on Linux. The archives hold everything `cmake --install`
# installs (libraries, import libraries, headers, the CMake and pkg-config
# files, the tool where it is built, on Windows the compiler's runtime DLLs and
# the DLLs' debugging information), USING.txt, which tells a host how to link
# and run with them, LICENSE and THIRD_PARTY_NOTICES.txt. The Debian packages
# split the same files as Debian splits a library (see docs/packaging.md).

# The generators, also for the tests (include(CPack) leaves CPACK_GENERATOR
# set to the source package's).
set(TAVREL_PACKAGE_DOCUMENTS ${CMAKE_CURRENT_LIST_DIR}/USING.txt ${PROJECT_SOURCE_DIR}/LICENSE
                             ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.txt)
if(WIN32)
  set(TAVREL_PACKAGE_GENERATORS ZIP)
  # Beside the folders bin/, include/ and lib/, where whoever unpacks the zip sees them first.
  install(FILES ${TAVREL_PACKAGE_DOCUMENTS} DESTINATION . COMPONENT Documents)
  if(MINGW)
    # The compiler's runtime, which the DLLs share with the host, beside them.
    install(FILES ${TAVREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT MinGWRuntime)
    # Debian's copies carry their debugging information (libstdc++-6.dll about
    # 21 MB of it): the package ships them without, their symbols kept.
    foreach(runtime ${TAVREL_MINGW_RUNTIME_DLLS})
      get_filename_component(name ${runtime} NAME)
      set(dll "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${name}")
      install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug \"${dll}\" COMMAND_ERROR_IS_FATAL ANY)"
              COMPONENT MinGWRuntime)
    endforeach()
  endif()
else()
  set(TAVREL_PACKAGE_GENERATORS TGZ)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    list(APPEND TAVREL_PACKAGE_GENERATORS DEB)
  endif()
  install(FILES ${TAVREL_PACKAGE_DOCUMENTS} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tavrel COMPONENT Documents)
  # Linux programs and libraries are shipped without their symbols, as Debian's are.
  set(CPACK_STRIP_FILES ON)
endif()

set(TAVREL_PACKAGE_MAINTAINER "Tavrel maintainers <maintainers@users.noreply.c-seed-88433a2c.example>"
    CACHE STRING "Maintainer named in the Debian packages")

set(CPACK_GENERATOR ${TAVREL_PACKAGE_GENERATORS})
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME Tavrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

if("DEB" IN_LIST TAVREL_PACKAGE_GENERATORS)
  include(${CMAKE_CURRENT_LIST_DIR}/DebianPackages.cmake)
endif()

include(CPack)
