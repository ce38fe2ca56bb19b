// Conversion of 8-bit text into UTF-16: the platform's MultiByteToWideChar on
// Windows, our own converter elsewhere, for code pages 1252 and 65001.

#ifndef TAVREL_PLATFORM_CODEPAGE_CODEPAGE_H_
#define TAVREL_PLATFORM_CODEPAGE_CODEPAGE_H_

#include <Tavrel/Char.h>

#include <cstdint>

namespace NCodePage {

// Converts `count` bytes at `bytes` (NUL bytes included), read in
// `codePage` (1252 or 65001), into at most `capacity` code units at `out`,
// as MultiByteToWideChar does without flags. Returns the number of code units
// written; 0 when nothing is converted: a count or capacity that is not
// positive, output that does not fit, or another code page. 1252 yields one
// code unit per byte; ill-formed UTF-8 becomes U+FFFD and is never an error.
int32_t MultiByteToWide(uint32_t codePage, const char* bytes, int32_t count, ZChar* out, int32_t capacity);

}  // namespace NCodePage

#endif  // TAVREL_PLATFORM_CODEPAGE_CODEPAGE_H_
