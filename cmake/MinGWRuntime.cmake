# The DLLs of MinGW-w64's runtime that the libraries and programs import:
# libgcc (libgcc_s_dw2-1.dll on i686, libgcc_s_seh-1.dll on x86_64),
# libstdc++-6.dll and libwinpthread-1.dll. A host and the three DLLs must all
# use this one copy (see cmake/mingw-w64.cmake), so it goes beside them: into
# the build's bin/ folder, where the tests run, and into the package's bin/.
#
# Sets TAVREL_MINGW_RUNTIME_DLLS to their paths.

set(TAVREL_MINGW_RUNTIME_DLLS "")
foreach(dll libgcc_s_dw2-1.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  # The compiler names the file it would link; a name it does not know comes back bare.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    file(REAL_PATH "${path}" path)
    list(APPEND TAVREL_MINGW_RUNTIME_DLLS ${path})
  endif()
endforeach()
if(NOT TAVREL_MINGW_RUNTIME_DLLS MATCHES "libstdc\\+\\+-6\\.dll")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} names no libstdc++-6.dll: the DLLs of its runtime are "
                      "needed beside Tavrel.dll")
endif()

if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
  file(COPY ${TAVREL_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endif()
