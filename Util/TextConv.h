// Conversion of 8-bit text (code page 1252 or UTF-8) into UTF-16, through
// buffers lent by the buffer provider.

#ifndef TAVREL_UTIL_TEXTCONV_H_
#define TAVREL_UTIL_TEXTCONV_H_

#include <Tavrel/Char.h>

#include <cstdint>
#include <string>

namespace NBuffers {
class IBuffers;
}

constexpr uint32_t kCodePageANSI = 1252;
constexpr uint32_t kCodePageUTF8 = 65001;

// Converts `byteCount` bytes of `pString` (NUL bytes included) from
// `codePage` into a buffer of `capacity` code units lent by the provider,
// valid until the next conversion. Returns the number of code units written
// and the buffer in `*out` (required); 0 and a null `*out` on failure (no
// provider buffer, nothing converted, output that does not fit). Reports
// "pString" (147) for a null `pString`, "mpBuffers" (148) before the provider
// is set; after either report returns, the conversion fails.
int32_t ConvertToWide(uint32_t codePage, const char* pString, int32_t byteCount, ZChar** out,
                      int32_t capacity);

// The NUL-terminated code-page-1252 text `pANSIString` as NUL-terminated
// UTF-16 in the lent buffer, valid until the next conversion; null on
// failure. Reports "pANSIString" (206) for a null argument.
const ZChar* ANSIToWide(const char* pANSIString);

// All bytes of `bytes` converted from code page 1252 / UTF-8 into a new
// string; empty when there are no bytes or the conversion fails. Each
// maximal ill-formed UTF-8 subsequence becomes one U+FFFD.
ZText ANSIToWString(const std::string& bytes);
ZText UTF8ToWString(const std::string& bytes);

// `size` bytes at `bytes` converted from `codePage` into a new string, as the
// two above; empty on failure, also when `size` exceeds the largest signed
// 32-bit count (nothing is read then).
ZText ConvertToWString(uint32_t codePage, const char* bytes, size_t size);

// Appends `size` bytes at `bytes`, converted from `codePage`, to `text`.
// Returns false, leaving `text` as it was, where ConvertToWString gives an
// empty string.
bool AppendToWString(uint32_t codePage, const char* bytes, size_t size, ZText* text);

// Stores the provider every conversion borrows its buffer from; the caller
// keeps ownership. Null makes every conversion report "mpBuffers".
void SetTextConvBuffers(NBuffers::IBuffers* buffers);

#endif  // TAVREL_UTIL_TEXTCONV_H_
