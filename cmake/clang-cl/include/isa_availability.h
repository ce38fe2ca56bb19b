// Stands in for Visual Studio's isa_availability.h: the levels of the
// runtime's __isa_available, which Microsoft's standard library compares to
// choose instructions (lzcnt, tzcnt, popcnt). The check build's start-up
// sets __isa_available to the SSE2 level.

#pragma once

enum ISA_AVAILABILITY {
  __ISA_AVAILABLE_X86 = 0,
  __ISA_AVAILABLE_SSE2 = 1,
  __ISA_AVAILABLE_SSE42 = 2,
  __ISA_AVAILABLE_AVX = 3,
  __ISA_AVAILABLE_ENFSTRG = 4,
  __ISA_AVAILABLE_AVX2 = 5,
  __ISA_AVAILABLE_AVX512 = 6,
};
