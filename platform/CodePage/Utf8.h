// UTF-8: encoding of code points and of UTF-16 text, and decoding into UTF-16.

#ifndef TAVREL_PLATFORM_CODEPAGE_UTF8_H_
#define TAVREL_PLATFORM_CODEPAGE_UTF8_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace NCodePage {

// Appends the UTF-8 bytes of `codePoint` to `out`; a surrogate or a value
// above U+10FFFF is written as U+FFFD.
void AppendUtf8(char32_t codePoint, std::string* out);

// What encoding text as UTF-8 does with a code unit that is no code point: a
// surrogate outside a pair, or (in UTF-32) a value above U+10FFFF.
enum class ZUnpaired {
  kRefuse,   // fail: such text names nothing (a file name)
  kReplace,  // write U+FFFD in its place (a log line, a report)
};

// Appends the UTF-8 encoding of the `count` UTF-16 code units at `units` to
// `out`, a surrogate pair as one character. Returns false at the first unit
// that is no code point when `unpaired` is kRefuse, `out` then partly written.
bool AppendUtf8(const char16_t* units, size_t count, ZUnpaired unpaired, std::string* out);

// The same for wide text: UTF-16 where wchar_t has 16 bits (Windows), UTF-32
// elsewhere, where every unit stands alone and a surrogate is never paired.
bool AppendUtf8(const wchar_t* units, size_t count, ZUnpaired unpaired, std::string* out);

// Decodes `count` bytes of UTF-8 at `bytes` into UTF-16 at `out`, writing at
// most `capacity` code units, and returns how many it wrote. A four-byte
// sequence becomes a surrogate pair; each maximal ill-formed subsequence
// becomes one U+FFFD, so no input is an error and the output never has more
// code units than the input has bytes. Returns 0 when `count` or `capacity`
// is not positive or the output does not fit: there is no partial result.
int32_t DecodeUtf8(const char* bytes, int32_t count, char16_t* out, int32_t capacity);

// The length of the longest run of whole sequences at the start of the
// `count` bytes of UTF-8 at `bytes` that DecodeUtf8 decodes into at most
// `*units` code units; stores in `*units` how many it decodes into, fewer
// than asked where the bytes end or a surrogate pair would be split. Where
// the code unit `*units` comes from, or its pair.
size_t Utf8BytesOfUnits(const char* bytes, size_t count, size_t* units);

// Appends to `out` the UTF-16 form of the `count` bytes of UTF-8 at `bytes`.
// Returns false when they are not well-formed UTF-8 (an ill-formed sequence,
// a sequence cut short, a surrogate, an overlong form), `out` then partly
// written: for names given on a command line, which must mean one text.
bool AppendUtf16Strict(const char* bytes, size_t count, ZText* out);

// The code point of the UTF-16 text `units` (`count` units) at `*at`, which
// it moves past it: a surrogate pair is one code point, an unpaired surrogate
// its own value (0xD800 to 0xDFFF).
char32_t NextCodePoint(const ZChar* units, size_t count, size_t* at);

}  // namespace NCodePage

#endif  // TAVREL_PLATFORM_CODEPAGE_UTF8_H_
