// Text helpers of the tavrel tool: turning the table's UTF-16 cells into
// one-line terminal text of known display width, and command-line bytes into
// UTF-16 paths.

#ifndef TAVREL_TOOLS_TAVREL_TEXT_H_
#define TAVREL_TOOLS_TAVREL_TEXT_H_

#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <string>

namespace NTool {

// Makes the C library's character functions (wcwidth, mbrtowc, wcrtomb) speak
// UTF-8: C.UTF-8, else the user's locale when its character set is UTF-8.
// Returns false when neither is available.
bool UseUtf8Locale();

// The code points of `text`. A surrogate pair becomes one code point; an
// unpaired surrogate stays as its own value (0xD800 to 0xDFFF).
std::u32string CodePoints(const ZChar* text);
// The same for the `count` units at `units`, NUL units included.
std::u32string CodePoints(const ZChar* units, size_t count);

// UTF-8 bytes of `text`; unpaired surrogates and values above U+10FFFF become
// U+FFFD. Needs UseUtf8Locale.
std::string ToUtf8(const std::u32string& text);

// Stores in `out` the UTF-16 form of the UTF-8 bytes `text` (a command-line
// argument). Returns false when `text` is not UTF-8. Needs UseUtf8Locale.
bool FromUtf8(const std::string& text, ZText* out);

// `text` on one line for a terminal: LF, CR and TAB become \n, \r and \t, a
// backslash becomes \\, and every other character the terminal cannot show
// (controls, unpaired surrogates, anything wcwidth refuses) becomes \uXXXX
// (\UXXXXXXXX above U+FFFF). Needs UseUtf8Locale.
std::u32string OneLine(const std::u32string& text);

// Terminal columns taken by `text`, which must hold only printable characters
// (as OneLine leaves it): two for East Asian wide characters, none for
// combining marks.
int DisplayWidth(const std::u32string& text);

// `text` made exactly `width` columns wide: padded with spaces when narrower,
// otherwise cut after the last character that fits in width - 1 columns and
// ended by "…". A combining mark stays with the character before it.
std::u32string FitToWidth(const std::u32string& text, int width);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_TEXT_H_
