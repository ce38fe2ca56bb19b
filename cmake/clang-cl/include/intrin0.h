// Stands in for Visual Studio's intrin0.h, the compiler intrinsics that
// Microsoft's standard library headers use (bit scans, interlocked
// operations): clang's intrin.h declares them all.

#pragma once

#include <intrin.h>
