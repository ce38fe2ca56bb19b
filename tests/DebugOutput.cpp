// GoogleTest hands every failure and skip to OutputDebugStringA, for a
// debugger's output window. Wine's 32-bit loader under qemu (how these tests
// run where the kernel refuses 32-bit programs) crashes in the exception by
// which OutputDebugStringA looks for a debugger, ending the whole program at
// its first skip. The test programs therefore bind GoogleTest's import of
// OutputDebugStringA to a function that drops the text: the linker takes the
// import's pointer from here and never pulls it from kernel32's import
// library. Every report still goes to standard output.

#include <windows.h>

namespace {

void WINAPI DropDebugOutput(LPCSTR) {}

}  // namespace

#if defined(_WIN64)
#define TAVREL_IMPORT_NAME "__imp_OutputDebugStringA"
#else
#define TAVREL_IMPORT_NAME "__imp__OutputDebugStringA@4"
#endif
extern "C" {
extern decltype(&OutputDebugStringA) const kOutputDebugStringA asm(TAVREL_IMPORT_NAME);
decltype(&OutputDebugStringA) const kOutputDebugStringA = DropDebugOutput;
}
