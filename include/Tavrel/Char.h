// ZChar, Tavrel's UTF-16 code unit, and ZText, UTF-16 text, apart from
// ZCSVTable so that the platform libraries can use them without depending on
// the table's header.

#ifndef TAVREL_CHAR_H_
#define TAVREL_CHAR_H_

#include <cwchar>
#include <string>

// One UTF-16 code unit: wchar_t where it is 16 bits wide (Windows), char16_t
// elsewhere. TAVREL_TEXT("abc") makes a ZChar string literal on either.
#if WCHAR_MAX == 0xFFFF
typedef wchar_t ZChar;
#define TAVREL_TEXT(literal) L##literal
#else
typedef char16_t ZChar;
#define TAVREL_TEXT(literal) u##literal
#endif

// UTF-16 text: a cell's, a path's, a decoded file's.
typedef std::basic_string<ZChar> ZText;

#endif  // TAVREL_CHAR_H_
