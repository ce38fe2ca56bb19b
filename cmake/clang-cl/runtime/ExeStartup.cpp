// The entry point of a console program: the C runtime's arguments and
// environment, static constructors, main, static destructors, then exit.

#include <stdlib.h>

#include "Startup.h"

extern "C" {
// The Universal C Runtime's start-up calls (ucrtbase.dll).
enum { kArgvUnexpanded = 1, kConsoleApp = 1 };
__declspec(dllimport) void __cdecl _set_app_type(int type);
__declspec(dllimport) int __cdecl _configure_narrow_argv(int mode);
__declspec(dllimport) int __cdecl _initialize_narrow_environment();
__declspec(dllimport) int* __cdecl __p___argc();
__declspec(dllimport) char*** __cdecl __p___argv();
__declspec(dllimport) char*** __cdecl __p__environ();
}

int main(int argc, char** argv);

extern "C" int mainCRTStartup() {
  _set_app_type(kConsoleApp);
  _configure_narrow_argv(kArgvUnexpanded);
  _initialize_narrow_environment();
  NMsvcStartup::RunConstructors();
  const int status = main(*__p___argc(), *__p___argv());
  NMsvcStartup::RunExitList();
  exit(status);
}
