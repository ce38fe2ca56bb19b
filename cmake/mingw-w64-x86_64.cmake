# Cross builds 64-bit Windows DLLs with Debian's g++-mingw-w64-x86-64-posix;
# tests run under wine64. The same sources as the 32-bit build, for machines
# that cannot run 32-bit programs (and so not Wine's 32-bit loader).
#   cmake -S . -B build-windows64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TAVREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(TAVREL_MINGW_WINE wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
