// The entry point of a DLL: static constructors before the DLL's DllMain sees
// the process attach, static destructors after it sees the detach.

#include <windows.h>

#include "Startup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) NMsvcStartup::RunConstructors();
  const BOOL result = DllMain(instance, reason, reserved);
  if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) NMsvcStartup::RunExitList();
  return result;
}
