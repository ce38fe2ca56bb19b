// Stands in for Visual Studio's vcruntime_new.h: the declarations of the
// global operators new and delete (the module's start-up or the host defines
// the replaceable ones), std::nothrow_t, std::align_val_t and placement new.

#pragma once

#include <vcruntime.h>

#pragma pack(push, _CRT_PACKING)

extern "C++" {

namespace std {
// The explicit default constructor keeps a bare {} from converting to this tag. The tag only
// selects the noexcept overloads below.
struct nothrow_t {
  explicit nothrow_t() = default;
};
// Callers pass this object to choose the overloads that take const nothrow_t&.
extern const nothrow_t nothrow;
// It has no enumerators, so an alignment is cast into it, as in std::align_val_t(64). Its own type
// then selects the aligned overloads.
enum class align_val_t : size_t {};
}  // namespace std

// The nothrow forms are noexcept and report failure by returning null. The plain forms carry no
// noexcept.
_NODISCARD void* __CRTDECL operator new(size_t size);
_NODISCARD void* __CRTDECL operator new(size_t size, const std::nothrow_t&) noexcept;
_NODISCARD void* __CRTDECL operator new[](size_t size);
_NODISCARD void* __CRTDECL operator new[](size_t size, const std::nothrow_t&) noexcept;
void __CRTDECL operator delete(void* block) noexcept;
void __CRTDECL operator delete(void* block, const std::nothrow_t&) noexcept;
void __CRTDECL operator delete[](void* block) noexcept;
void __CRTDECL operator delete[](void* block, const std::nothrow_t&) noexcept;
// The sized forms receive the size that was given to new.
void __CRTDECL operator delete(void* block, size_t size) noexcept;
void __CRTDECL operator delete[](void* block, size_t size) noexcept;

// These aligned forms are chosen whenever the argument list includes an align_val_t.
_NODISCARD void* __CRTDECL operator new(size_t size, std::align_val_t alignment);
_NODISCARD void* __CRTDECL operator new(size_t size, std::align_val_t alignment,
                                        const std::nothrow_t&) noexcept;
_NODISCARD void* __CRTDECL operator new[](size_t size, std::align_val_t alignment);
_NODISCARD void* __CRTDECL operator new[](size_t size, std::align_val_t alignment,
                                          const std::nothrow_t&) noexcept;
void __CRTDECL operator delete(void* block, std::align_val_t alignment) noexcept;
void __CRTDECL operator delete(void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void __CRTDECL operator delete[](void* block, std::align_val_t alignment) noexcept;
void __CRTDECL operator delete[](void* block, std::align_val_t alignment, const std::nothrow_t&) noexcept;
void __CRTDECL operator delete(void* block, size_t size, std::align_val_t alignment) noexcept;
void __CRTDECL operator delete[](void* block, size_t size, std::align_val_t alignment) noexcept;

#ifndef __PLACEMENT_NEW_INLINE
#define __PLACEMENT_NEW_INLINE
// Returns where unchanged, so the object is built in storage the caller owns. The language calls
// the matching delete, which does nothing, only when that constructor throws.
_NODISCARD inline void* __CRTDECL operator new(size_t, void* where) noexcept { return where; }
inline void __CRTDECL operator delete(void*, void*) noexcept {}
#endif
#ifndef __PLACEMENT_VEC_NEW_INLINE
#define __PLACEMENT_VEC_NEW_INLINE
// The guard macros keep a single definition if another header has already defined these.
_NODISCARD inline void* __CRTDECL operator new[](size_t, void* where) noexcept { return where; }
inline void __CRTDECL operator delete[](void*, void*) noexcept {}
#endif

}  // extern "C++"

#pragma pack(pop)
