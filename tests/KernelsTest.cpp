#include "platform/Kernels/Kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

#include "tests/KernelBodies.h"

namespace {

using NKernelBodies::ZKernelBodies;

// The build chose the kernels CMake expects of it: SSE2 on x86-64 and in the
// 32-bit Windows DLL, portable under TAVREL_PORTABLE_KERNELS and elsewhere.
// NKernels::kName is the name of the bodies the library calls.
TEST(KernelsTest, TheBuildSelectsTheExpectedKernels) {
  EXPECT_STREQ(NKernels::kName, TAVREL_EXPECTED_KERNELS);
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

// Each test runs once for each set of bodies the build has.
class WidenAsciiTest : public ::testing::TestWithParam<ZKernelBodies> {};

TAVREL_TEST_EVERY_KERNEL_BODY(WidenAsciiTest);

// Sixteen bytes and sixteen units, each in a block of its own, so that the
// sanitizer catches a read or write past either.
struct ZWidening {
  std::unique_ptr<unsigned char[]> mIn{new unsigned char[16]};
  std::unique_ptr<char16_t[]> mOut{new char16_t[16]};
};

// Every ASCII byte, at each place of the sixteen: all are widened to the
// unit of the same value.
TEST_P(WidenAsciiTest, WidensEveryAsciiByte) {
  ZWidening widening;
  for (unsigned first = 0; first < 0x80; ++first) {
    for (unsigned i = 0; i < 16; ++i) widening.mIn[i] = static_cast<unsigned char>((first + i) % 0x80);
    ASSERT_EQ(GetParam().mWidenAscii16(widening.mIn.get(), widening.mOut.get()), 16u) << "from " << first;
    for (unsigned i = 0; i < 16; ++i) EXPECT_EQ(widening.mOut[i], (first + i) % 0x80) << "from " << first;
  }
}

// A byte from 80 up at each place, with ASCII and further bytes from 80 up
// after it: the ASCII bytes before it, and only those, are counted, and each
// is widened.
TEST_P(WidenAsciiTest, StopsAtTheFirstByteFrom80Up) {
  const unsigned char kAscii[] = {0x00, 0x22, 0x0A, 0x41, 0x7F, 0x0D, 0x3B, 0x20, 0x7E};
  const unsigned char kNonAscii[] = {0x80, 0xBF, 0xC3, 0xE2, 0xF0, 0xFF};
  ZWidening widening;
  for (const unsigned char stop : kNonAscii) {
    for (size_t at = 0; at < 16; ++at) {
      for (size_t i = 0; i < 16; ++i) {
        const bool nonAsciiAfter = i > at && (i - at) % 3 == 0;
        widening.mIn[i] = i == at || nonAsciiAfter ? kNonAscii[(i + stop) % std::size(kNonAscii)]
                                                   : kAscii[(i + at) % std::size(kAscii)];
      }
      widening.mIn[at] = stop;
      ASSERT_EQ(GetParam().mWidenAscii16(widening.mIn.get(), widening.mOut.get()), at)
          << "byte " << unsigned(stop) << " at " << at;
      for (size_t i = 0; i < at; ++i)
        EXPECT_EQ(widening.mOut[i], widening.mIn[i])
            << "byte " << unsigned(stop) << " at " << at << ", unit " << i;
    }
  }
}

}  // namespace
