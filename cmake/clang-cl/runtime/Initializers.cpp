// The static constructors and the atexit list of one module. The compiler
// puts a pointer to each translation unit's constructor function into the
// section .CRT$XCU; the linker sorts .CRT$XC* by name, so the pointers lie
// between the markers of .CRT$XCA and .CRT$XCZ. A static destructor is
// registered with atexit, which here keeps a list of the module's own: a DLL
// runs it when it is unloaded, before its code goes away.

#include <stdlib.h>

#include "Startup.h"

using Function = void(__cdecl*)();

#pragma section(".CRT$XCA", read)
#pragma section(".CRT$XCZ", read)
__declspec(allocate(".CRT$XCA")) static const Function kConstructorsBegin = nullptr;
__declspec(allocate(".CRT$XCZ")) static const Function kConstructorsEnd = nullptr;

namespace {

// Grows by doubling; the start-up runs on one thread.
Function* gExitList = nullptr;
int gExitCount = 0;
int gExitCapacity = 0;

}  // namespace

extern "C" int __cdecl atexit(Function function) {
  if (gExitCount == gExitCapacity) {
    const int capacity = gExitCapacity == 0 ? 32 : gExitCapacity * 2;
    void* const grown = realloc(gExitList, sizeof(Function) * static_cast<size_t>(capacity));
    if (grown == nullptr) return -1;
    gExitList = static_cast<Function*>(grown);
    gExitCapacity = capacity;
  }
  gExitList[gExitCount++] = function;
  return 0;
}

namespace NMsvcStartup {

void RunConstructors() {
  // volatile: the compiler may not assume the markers are the only entries.
  for (const Function* volatile entry = &kConstructorsBegin + 1; entry < &kConstructorsEnd; ++entry) {
    if (*entry != nullptr) (*entry)();
  }
}

void RunExitList() {
  while (gExitCount > 0) gExitList[--gExitCount]();
  free(gExitList);
  gExitList = nullptr;
  gExitCapacity = 0;
}

}  // namespace NMsvcStartup
