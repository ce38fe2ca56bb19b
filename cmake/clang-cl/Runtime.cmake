# Included after project() by clang-cl-i686.cmake: what Visual Studio's
# runtime libraries give a module and this build makes itself.
#   - Import libraries of Wine's ucrtbase.dll, vcruntime140.dll,
#     msvcp140.dll, kernel32.dll and a few functions of ntdll.dll, made from
#     the DLLs' export tables at build time: Wine's own import libraries lack
#     most of msvcp140's functions, and lld-link's /safeseh refuses them.
#   - TavrelMsvcStartup (runtime/), the start-up every program and DLL links.
# Every target added after this file links TavrelMsvcStartup.

find_program(TAVREL_LLVM_READOBJ NAMES llvm-readobj-14 llvm-readobj REQUIRED)
find_program(TAVREL_LLVM_NM NAMES llvm-nm-14 llvm-nm REQUIRED)
find_program(TAVREL_LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)
set(import_dir ${PROJECT_BINARY_DIR}/msvc-import)
set(import_libraries "")
# The 64-bit arithmetic and stack probes that 32-bit code calls, which
# ntdll.dll exports and Visual Studio's static runtime would link in.
set(ntdll_names _alldiv,_allmul,_allrem,_allshl,_allshr,_aulldiv,_aullrem,_aullshr,_chkstk,_alloca_probe)
# Searched in this order: memcpy and the C++ exception handling, which
# ucrtbase.dll also exports, come from vcruntime140.dll as with Visual Studio.
foreach(dll vcruntime140 ucrtbase msvcp140 kernel32 ntdll)
  set(library ${import_dir}/${dll}.lib)
  set(names "")
  if(dll STREQUAL ntdll)
    set(names "-DNAMES=${ntdll_names}")
  endif()
  add_custom_command(
    OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -DDLL=${TAVREL_WINE_DLLS}/${dll}.dll -DWINE_LIBRARY=${TAVREL_WINE_DLLS}/lib${dll}.a
            -DLIBRARY=${library} -DREADOBJ=${TAVREL_LLVM_READOBJ} -DNM=${TAVREL_LLVM_NM}
            -DDLLTOOL=${TAVREL_LLVM_DLLTOOL} ${names} -P ${CMAKE_CURRENT_LIST_DIR}/ImportLibrary.cmake
    DEPENDS ${TAVREL_WINE_DLLS}/${dll}.dll ${CMAKE_CURRENT_LIST_DIR}/ImportLibrary.cmake
    COMMENT "Import library of Wine's ${dll}.dll"
    VERBATIM)
  list(APPEND import_libraries ${library})
endforeach()
add_custom_target(TavrelMsvcImportLibraries DEPENDS ${import_libraries})

add_library(TavrelMsvcStartup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/runtime/DefaultDllMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/DllStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/ExeStartup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/Initializers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/Memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/Support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/runtime/ThreadLocal.cpp)
add_dependencies(TavrelMsvcStartup TavrelMsvcImportLibraries)
target_link_libraries(TavrelMsvcStartup INTERFACE ${import_libraries})
link_libraries(TavrelMsvcStartup)

# The check build makes nothing to install: its DLLs need this start-up and
# Wine's runtime, where a host's would have Visual Studio's.
set(TAVREL_INSTALL OFF CACHE BOOL "Generate the install target (the clang-cl check build has none)")
