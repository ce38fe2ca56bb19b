# Cross builds the 32-bit Windows DLLs with Debian's g++-mingw-w64-i686-posix;
# tests run under Wine (wine32:i386).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TAVREL_MINGW_TRIPLET i686-w64-mingw32)
set(TAVREL_MINGW_WINE wine)
# Every processor that runs a 32-bit Windows still supported has SSE2
# (Windows 8 and later require it), so the DLL takes the SSE2 paths the
# 64-bit builds take. Debian's i686 compiler does not enable it by default.
set(CMAKE_CXX_FLAGS_INIT -msse2)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
