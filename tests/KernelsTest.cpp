#include "platform/Kernels/Kernels.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The build chose the kernels CMake expects of it: SSE2 on x86-64 and in the
// 32-bit Windows DLL, portable under TAVREL_PORTABLE_KERNELS and elsewhere.
TEST(KernelsTest, TheBuildSelectsTheExpectedKernels) {
  EXPECT_STREQ(NKernels::kKernelsName, TAVREL_EXPECTED_KERNELS);
}

// Every single bit, and the lowest of several: the lowest set bit's position
// whichever way the compiler scans (a 64-bit word on 32-bit x86 in two halves).
TEST(KernelsTest, TrailingZerosFindsTheLowestSetBit) {
  for (int bit = 0; bit < 64; ++bit) {
    const uint64_t single = uint64_t(1) << bit;
    EXPECT_EQ(NKernels::TrailingZeros(single), bit);
    EXPECT_EQ(NKernels::TrailingZeros(~uint64_t(0) << bit), bit);
    EXPECT_EQ(NKernels::TrailingZeros(single | uint64_t(1) << 63), bit);
    if (bit < 32) {
      EXPECT_EQ(NKernels::TrailingZeros(static_cast<uint32_t>(single)), bit);
      EXPECT_EQ(NKernels::TrailingZeros(~uint32_t(0) << bit), bit);
    }
  }
}

}  // namespace
