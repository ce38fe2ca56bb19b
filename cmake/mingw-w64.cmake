# Shared part of the MinGW-w64 toolchain files: a Windows build with Debian's
# MinGW-w64 compilers for the triplet TAVREL_MINGW_TRIPLET, run under Wine by
# TAVREL_MINGW_WINE. The posix-threads compilers, because Tallis uses a mutex.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TAVREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVREL_MINGW_TRIPLET}-windres)

# Libraries and headers for the target come from the MinGW-w64 tree only;
# tools from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TAVREL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's runtime (libgcc, libstdc++, winpthread) is linked as the
# compiler's own DLLs, the default: the DLLs and their host then share one
# unwinder and one libstdc++, so that std::bad_alloc thrown in Tavrel.dll
# reaches the host's catch. Linked in statically, each module would have its
# own unwinder, blind to the other modules' frames. cmake/MinGWRuntime.cmake
# puts the runtime DLLs beside the programs and into the package.

# ctest and gtest_discover_tests run the test programs through Wine. The
# emulator is one program: gtest_discover_tests takes no arguments with it.
find_program(TAVREL_WINE ${TAVREL_MINGW_WINE} PATHS /usr/lib/wine)
if(TAVREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_WINE})
endif()
