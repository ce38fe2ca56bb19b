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

# The compiler's runtime (libgcc, libstdc++ and, through -static, winpthread)
# is linked in, so the DLLs and programs need no MinGW DLL beside them.
set(tavrel_mingw_static_runtime "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${tavrel_mingw_static_runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${tavrel_mingw_static_runtime}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${tavrel_mingw_static_runtime}")

# ctest and gtest_discover_tests run the test programs through Wine. The
# emulator is one program: gtest_discover_tests takes no arguments with it.
find_program(TAVREL_WINE ${TAVREL_MINGW_WINE} PATHS /usr/lib/wine)
if(TAVREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_WINE})
endif()
