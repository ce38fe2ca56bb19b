// The library's start-up: hands the buffer provider to text conversion before
// any conversion can run. Built into the shared library only; programs that
// link the library's objects directly set the provider themselves.

#include <Scrim/Buffers.h>

#include "Util/TextConv.h"

#if defined(_WIN32)
#include <windows.h>

// The provider is fetched again for every new thread, so each stores the
// object the provider answers at that moment; detaching changes nothing.
// C linkage: the runtime's start-up code looks the entry point up by name.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
    case DLL_THREAD_ATTACH:
      SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
      break;
    case DLL_PROCESS_DETACH:
    case DLL_THREAD_DETACH:
      break;
  }
  return TRUE;
}

#else

namespace {

// Runs once when the library is loaded; this platform sends no per-thread
// notice, and the provider serves every thread through the one object.
__attribute__((constructor)) void AttachToProcess() { SetTextConvBuffers(&NBuffers::GetTextConvBuffers()); }

}  // namespace

#endif
