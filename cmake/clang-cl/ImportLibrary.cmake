# cmake -DDLL=path/x.dll -DWINE_LIBRARY=path/libx.a -DLIBRARY=path/x.lib [-DNAMES=a,b]
#       -DREADOBJ=llvm-readobj -DNM=llvm-nm -DDLLTOOL=llvm-dlltool -P ImportLibrary.cmake
# Writes the import library LIBRARY for every name the 32-bit DLL exports, or
# for those of NAMES only: a
# module definition file from the DLL's export table, turned into a library
# by llvm-dlltool. A __stdcall function is linked by a name with the size of
# its arguments (_CxxThrowException@8), which the export table lacks; Wine's
# own import library WINE_LIBRARY, where it exists, has it.

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" NAMES "${NAMES}")
get_filename_component(name ${DLL} NAME)
get_filename_component(folder ${LIBRARY} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${READOBJ} --coff-exports ${DLL} OUTPUT_VARIABLE table COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Name: [^\n]+" entries "${table}")

set(stdcall_names "")
if(EXISTS "${WINE_LIBRARY}")
  execute_process(COMMAND ${NM} --defined-only ${WINE_LIBRARY} OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCHALL " T _[A-Za-z_][A-Za-z0-9_]*@[0-9]+" stdcall_names "${symbols}")
endif()

set(definition "LIBRARY ${name}\nEXPORTS\n")
foreach(entry ${entries})
  string(REGEX REPLACE "^Name: " "" symbol "${entry}")
  if(NAMES AND NOT symbol IN_LIST NAMES)
    continue()
  endif()
  set(decorated "")
  # Only C names can be __stdcall; C++ names carry their convention.
  if(symbol MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    string(REGEX MATCH " T _${symbol}@[0-9]+" decorated "${stdcall_names}")
  endif()
  if(decorated)
    string(REGEX REPLACE "^ T _" "" symbol "${decorated}")
  endif()
  string(APPEND definition "  ${symbol}\n")
endforeach()
string(REGEX REPLACE "\\.lib$" ".def" def_file ${LIBRARY})
file(WRITE ${def_file} "${definition}")
# -k: the DLL's names carry no @size.
execute_process(COMMAND ${DLLTOOL} -m i386 -k -D ${name} -d ${def_file} -l ${LIBRARY} COMMAND_ERROR_IS_FATAL ANY)
