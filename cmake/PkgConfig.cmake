# pkg-config files for hosts that build without CMake: tavrel.pc, tallis.pc
# and scrim.pc, in <libdir>/pkgconfig. They name the install paths of this
# build; a tree installed or unpacked elsewhere is found with
# pkg-config --define-prefix, since every path is relative to ${prefix}.
#   g++ host.cpp $(pkg-config --cflags --libs tavrel tallis)

# Gives `path`, a GNUInstallDirs destination, to `out` as pkg-config names it.
function(tavrel_pc_path out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${path}" PARENT_SCOPE)
  endif()
endfunction()

tavrel_pc_path(pc_libdir ${CMAKE_INSTALL_LIBDIR})
tavrel_pc_path(pc_includedir ${CMAKE_INSTALL_INCLUDEDIR})
foreach(pc_library Tavrel Tallis Scrim)
  string(TOLOWER ${pc_library} pc_name)
  if(pc_library STREQUAL "Tavrel")
    set(pc_description "${PROJECT_DESCRIPTION}: the CSV table, ZCSVTable")
  elseif(pc_library STREQUAL "Tallis")
    set(pc_description "Tavrel's logging, which a host sets up")
  else()
    set(pc_description "Tavrel's buffer provider")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/tavrel.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${pc_name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
