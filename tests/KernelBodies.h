// Every body of the kernels this build compiles, for the kernel tests to run
// each in the same run: the portable bodies always, the SSE2 ones where the
// compiler targets SSE2, whichever the library calls.

#ifndef TAVREL_TESTS_KERNELBODIES_H_
#define TAVREL_TESTS_KERNELBODIES_H_

#include <Tavrel/Char.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/Kernels/Ascii.h"
#include "platform/Kernels/Kernels.h"
#include "platform/Kernels/UnitSearch.h"

namespace NKernelBodies {

// One set of bodies, under the name of its namespace.
struct ZKernelBodies {
  const char* mName;
  size_t (*mFindAny)(const ZChar* text, size_t from, size_t length, ZChar a, ZChar b, ZChar c);
  bool (*mHoldsAny)(uint64_t first, uint64_t last, ZChar a, ZChar b);
  uint64_t (*mMarkAny)(const ZChar* units, ZChar a, ZChar b, ZChar c);
  uint64_t (*mMarkWide)(const ZChar* units);
  size_t (*mWidenAscii16)(const unsigned char* in, char16_t* out);
};

// Parameterized tests print their parameter in failure messages: the name.
inline void PrintTo(const ZKernelBodies& bodies, std::ostream* out) { *out << bodies.mName; }

// The bodies in the namespace NKernels::`space`.
#define TAVREL_KERNEL_BODIES(space)                                                           \
  ZKernelBodies {                                                                             \
    NKernels::space::kName, &NKernels::space::FindAny, &NKernels::space::HoldsAny,            \
        &NKernels::space::MarkAny, &NKernels::space::MarkWide, &NKernels::space::WidenAscii16 \
  }

inline const ZKernelBodies kKernelBodies[] = {
    TAVREL_KERNEL_BODIES(NPortable),
#if TAVREL_KERNELS_SSE2
    TAVREL_KERNEL_BODIES(NSse2),
#endif
};

#undef TAVREL_KERNEL_BODIES

// The bodies' names as the parameterized tests' suffixes: ".../portable", ".../SSE2".
struct ZBodiesName {
  template <typename ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.mName;
  }
};

}  // namespace NKernelBodies

// Runs the value-parameterized test suite `suite` once for each set of bodies.
#define TAVREL_TEST_EVERY_KERNEL_BODY(suite)                                                   \
  INSTANTIATE_TEST_SUITE_P(Bodies, suite, ::testing::ValuesIn(::NKernelBodies::kKernelBodies), \
                           ::NKernelBodies::ZBodiesName())

#endif  // TAVREL_TESTS_KERNELBODIES_H_
