// UTF-8 encoding of single code points.

#ifndef TAVREL_PLATFORM_CODEPAGE_UTF8_H_
#define TAVREL_PLATFORM_CODEPAGE_UTF8_H_

#include <string>

namespace NCodePage {

// Appends the UTF-8 bytes of `code_point` to `out`; a surrogate or a value
// above U+10FFFF is written as U+FFFD.
void AppendUtf8(char32_t code_point, std::string* out);

}  // namespace NCodePage

#endif  // TAVREL_PLATFORM_CODEPAGE_UTF8_H_
