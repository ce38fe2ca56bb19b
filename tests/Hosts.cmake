# Hosts of the library: separate CMake projects that ctest configures, builds
# and runs. A cross build checks only that the package installs: a host would
# have to be configured with the toolchain file and run under the emulator.

# Adds the test `name`, which builds the project in `source` with this build's
# compiler and sanitizer flags and the configure options that follow, then
# runs its program `consumer`.
function(tavrel_add_host_test name source)
  list(JOIN TAVREL_SANITIZER_FLAGS " " flags)
  add_test(NAME ${name}
           COMMAND ${CMAKE_CTEST_COMMAND}
                   --build-and-test ${source} ${CMAKE_CURRENT_BINARY_DIR}/${name}
                   --build-generator ${CMAKE_GENERATOR}
                   --build-options -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
                                   "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${flags}" ${ARGN}
                   --test-command consumer)
endfunction()

# Tavrel built inside the host with add_subdirectory, instrumented as this build is.
if(NOT CMAKE_CROSSCOMPILING)
  tavrel_add_host_test(subproject ${CMAKE_CURRENT_SOURCE_DIR}/subproject -DTAVREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                       -DTAVREL_SANITIZE=${TAVREL_SANITIZE} -DTAVREL_FUZZ=${TAVREL_FUZZ})
endif()

if(NOT TAVREL_INSTALL)
  return()
endif()

# Installs the package into the build tree, then builds and runs the consumer against it.
set(consumer_prefix ${CMAKE_CURRENT_BINARY_DIR}/consumer-prefix)
add_test(NAME package.install
         COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${consumer_prefix})
set_tests_properties(package.install PROPERTIES FIXTURES_SETUP installed_package)
if(WIN32)
  # Every DLL the package's DLLs need is in its bin/, the compiler's runtime
  # included, or is part of Windows.
  add_test(NAME package.imports
           COMMAND ${list_tool} ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.sh ${consumer_prefix}/${CMAKE_INSTALL_BINDIR}
                   KERNEL32.dll msvcrt.dll)
  set_tests_properties(package.imports PROPERTIES FIXTURES_REQUIRED installed_package)
endif()
if(NOT CMAKE_CROSSCOMPILING)
  tavrel_add_host_test(package.consumer ${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCMAKE_PREFIX_PATH=${consumer_prefix})
  set_tests_properties(package.consumer PROPERTIES FIXTURES_REQUIRED installed_package)
endif()

# Makes the Debian packages with cpack, unpacks them with dpkg into a scratch
# root, then builds and runs the consumer, and runs the tool, from that root.
# (tests/package_install.sh installs a release build's packages for real.)
if("DEB" IN_LIST TAVREL_PACKAGE_GENERATORS AND NOT CMAKE_CROSSCOMPILING)
  set(deb_root ${CMAKE_CURRENT_BINARY_DIR}/deb-root)
  add_test(NAME package.deb
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_deb.sh ${CMAKE_CPACK_COMMAND}
                   ${PROJECT_BINARY_DIR}/CPackConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/deb ${deb_root})
  set_tests_properties(package.deb PROPERTIES FIXTURES_SETUP deb_package)
  tavrel_add_host_test(package.deb.consumer ${CMAKE_CURRENT_SOURCE_DIR}/consumer -DCMAKE_PREFIX_PATH=${deb_root}${CMAKE_INSTALL_PREFIX})
  set_tests_properties(package.deb.consumer PROPERTIES FIXTURES_REQUIRED deb_package)
  if(TAVREL_BUILD_TOOLS)
    add_test(NAME package.deb.tool COMMAND ${deb_root}${CMAKE_INSTALL_FULL_BINDIR}/tavrel --version)
    set_tests_properties(package.deb.tool PROPERTIES FIXTURES_REQUIRED deb_package
                                                     PASS_REGULAR_EXPRESSION "tavrel ${PROJECT_VERSION}")
  endif()
endif()
