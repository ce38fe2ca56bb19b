# Builds the 32-bit Windows DLLs in the Microsoft C++ ABI with clang-cl and
# lld-link, as Microsoft's compiler would, to check on Linux the build that
# hosts made with Microsoft's compiler do (see docs/windows.md). Headers:
# Microsoft's C++ standard library (TAVREL_MSVC_STL_INCLUDE), Wine's C
# runtime and Windows headers, and the stand-ins in clang-cl/include for what
# only Visual Studio ships. Linked against import libraries made from Wine's
# runtime DLLs at build time, with the small start-up of clang-cl/runtime in
# place of Visual Studio's. Programs run under 32-bit Wine.
#   cmake -S . -B build-msvc -DCMAKE_TOOLCHAIN_FILE=cmake/clang-cl-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_MT llvm-mt-14)

set(TAVREL_MSVC_STL_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../../shared/third_party/msvc-stl/inc CACHE PATH
    "Microsoft's C++ standard library headers (the inc folder of its open-source repository)")
set(TAVREL_WINE_INCLUDE /usr/include/wine/wine CACHE PATH "Wine's headers (libwine-dev), with msvcrt/ and windows/")
set(TAVREL_WINE_DLLS /usr/lib/i386-linux-gnu/wine/i386-windows CACHE PATH "Wine's 32-bit DLLs and import libraries")
# CMake's checks of the compiler build projects of their own, which see these too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVREL_MSVC_STL_INCLUDE TAVREL_WINE_INCLUDE TAVREL_WINE_DLLS)
get_filename_component(TAVREL_MSVC_STL_INCLUDE "${TAVREL_MSVC_STL_INCLUDE}" ABSOLUTE)
if(NOT EXISTS ${TAVREL_MSVC_STL_INCLUDE}/yvals_core.h)
  message(FATAL_ERROR "No Microsoft C++ standard library headers at TAVREL_MSVC_STL_INCLUDE=${TAVREL_MSVC_STL_INCLUDE}")
endif()

# The stand-ins come first: several wrap Wine's header of the same name.
set(include_flags "")
foreach(dir ${CMAKE_CURRENT_LIST_DIR}/clang-cl/include ${TAVREL_MSVC_STL_INCLUDE}
            ${TAVREL_WINE_INCLUDE}/msvcrt ${TAVREL_WINE_INCLUDE}/windows)
  string(APPEND include_flags " -imsvc ${dir}")
endforeach()
# The 32-bit DLL takes the SSE2 paths, as the MinGW build does (see
# mingw-w64-i686.cmake). /GS- and /Zc:threadSafeInit-: the security cookie
# and the guards of function-local statics belong to Visual Studio's static
# runtime, which this build does without.
set(CMAKE_C_FLAGS_INIT "/arch:SSE2 /GS- ${include_flags}")
set(CMAKE_CXX_FLAGS_INIT "/arch:SSE2 /GS- /Zc:threadSafeInit- ${include_flags}")
set(CMAKE_RC_FLAGS_INIT "/I ${TAVREL_WINE_INCLUDE}/windows")
# The runtime DLLs' import libraries come from clang-cl/Runtime.cmake, not
# from the libraries Visual Studio's headers name; no manifests.
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "Libraries every program and DLL links (Runtime.cmake adds them)")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/nodefaultlib /manifest:no")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "/nodefaultlib /manifest:no")
# CMake's checks of the compiler link no program: that needs the start-up.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_MSVC_RUNTIME_LIBRARY MultiThreadedDLL)

# The start-up and import libraries, added to the project after its project() (not to
# the projects of CMake's checks or of GoogleTest).
set(CMAKE_PROJECT_Tavrel_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/clang-cl/Runtime.cmake)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TAVREL_WINE wine PATHS /usr/lib/wine)
if(TAVREL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_WINE})
endif()
