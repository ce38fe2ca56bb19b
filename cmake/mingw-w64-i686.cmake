# Cross builds the 32-bit Windows DLLs with Debian's g++-mingw-w64-i686-posix;
# tests run under Wine (wine32:i386).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVREL_MINGW_TRIPLET i686-w64-mingw32)
set(TAVREL_MINGW_WINE wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
