// Thread-local variables in a module that does without Visual Studio's
// static runtime: the module's TLS directory, which the loader reads to give
// every thread a copy of the sections .tls$*, and the callbacks that run, on
// each thread, the compiler's initializers of thread-local variables (section
// .CRT$XDU, between the markers .CRT$XDA and .CRT$XDZ) and, when the thread
// ends, the destructors registered with __tlregdtor.

#include <windows.h>

using Function = void(__cdecl*)();

extern "C" {

// The TEB's offset of the thread's array of TLS blocks, which compiled code
// reads as the absolute symbol _tls_array.
__asm__(".globl __tls_array\n.set __tls_array, 0x2c");

ULONG _tls_index = 0;

#pragma section(".tls", read, write)
#pragma section(".tls$ZZZ", read, write)
extern __declspec(allocate(".tls")) char _tls_start = 0;
extern __declspec(allocate(".tls$ZZZ")) char _tls_end = 0;

#pragma section(".CRT$XDA", read)
#pragma section(".CRT$XDZ", read)
extern __declspec(allocate(".CRT$XDA")) const Function __xd_a = nullptr;
extern __declspec(allocate(".CRT$XDZ")) const Function __xd_z = nullptr;

#pragma section(".CRT$XLA", read)
#pragma section(".CRT$XLC", read)
#pragma section(".CRT$XLZ", read)
extern __declspec(allocate(".CRT$XLA")) const PIMAGE_TLS_CALLBACK __xl_a = nullptr;
extern __declspec(allocate(".CRT$XLZ")) const PIMAGE_TLS_CALLBACK __xl_z = nullptr;

}  // extern "C"

namespace {

// The destructors one thread registered; thread-local variables of a module
// are few, and a thread registers each at most once.
constexpr int kMaxDestructors = 64;
thread_local Function tDestructors[kMaxDestructors];
thread_local int tDestructorCount = 0;

}  // namespace

// The compiler asks for this callback by name in every object with a
// thread-local variable that needs code to initialize or destroy it.
extern "C" void NTAPI __dyn_tls_init(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_PROCESS_ATTACH || reason == DLL_THREAD_ATTACH) {
    for (const Function* volatile entry = &__xd_a + 1; entry < &__xd_z; ++entry) {
      if (*entry != nullptr) (*entry)();
    }
  } else if (reason == DLL_PROCESS_DETACH || reason == DLL_THREAD_DETACH) {
    while (tDestructorCount > 0) tDestructors[--tDestructorCount]();
  }
}

extern "C" {

extern __declspec(allocate(".CRT$XLC")) const PIMAGE_TLS_CALLBACK kThreadCallback = __dyn_tls_init;

// Registers `destructor` to run when the calling thread ends.
int __cdecl __tlregdtor(Function destructor) {
  if (tDestructorCount == kMaxDestructors) return -1;
  tDestructors[tDestructorCount++] = destructor;
  return 0;
}

// The module's TLS directory, found by the linker under this name.
extern const IMAGE_TLS_DIRECTORY32 _tls_used = {
    reinterpret_cast<DWORD>(&_tls_start),
    reinterpret_cast<DWORD>(&_tls_end),
    reinterpret_cast<DWORD>(&_tls_index),
    reinterpret_cast<DWORD>(&__xl_a + 1),
    0,
    0,
};

}  // extern "C"
