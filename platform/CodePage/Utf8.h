// UTF-8: encoding of single code points and decoding into UTF-16.

#ifndef TAVREL_PLATFORM_CODEPAGE_UTF8_H_
#define TAVREL_PLATFORM_CODEPAGE_UTF8_H_

#include <cstdint>
#include <string>

namespace NCodePage {

// Appends the UTF-8 bytes of `code_point` to `out`; a surrogate or a value
// above U+10FFFF is written as U+FFFD.
void AppendUtf8(char32_t code_point, std::string* out);

// Decodes `count` bytes of UTF-8 at `bytes` into UTF-16 at `out`, writing at
// most `capacity` code units, and returns how many it wrote. A four-byte
// sequence becomes a surrogate pair; each maximal ill-formed subsequence
// becomes one U+FFFD, so no input is an error and the output never has more
// code units than the input has bytes. Returns 0 when `count` or `capacity`
// is not positive or the output does not fit: there is no partial result.
int32_t DecodeUtf8(const char* bytes, int32_t count, char16_t* out, int32_t capacity);

}  // namespace NCodePage

#endif  // TAVREL_PLATFORM_CODEPAGE_UTF8_H_
