// What the compiler's code refers to and Visual Studio's static runtime
// would define: the marker of floating-point use, the processor level that
// Microsoft's standard library reads, and the virtual table of type_info,
// which every RTTI descriptor points to.

#include <isa_availability.h>
#include <stdlib.h>

extern "C" {
int _fltused = 0x9875;
// Every processor this build targets has SSE2 (/arch:SSE2).
int __isa_available = __ISA_AVAILABLE_SSE2;
}

namespace {

// The one virtual function of type_info, its scalar deleting destructor:
// type_info objects are the compiler's and are never deleted.
void __fastcall TypeInfoDeleted() { abort(); }

}  // namespace

// ??_7type_info@@6B@ is a name C++ cannot spell.
extern "C" const void* const kTypeInfoVirtualTable[] __asm__("??_7type_info@@6B@") = {
    reinterpret_cast<const void*>(&TypeInfoDeleted)};
