// Text helpers of the tavrel tool: turning the code points of the table's
// cells (NInspect::CodePoints) into one-line terminal text of known display
// width.

#ifndef TAVREL_TOOLS_TAVREL_TEXT_H_
#define TAVREL_TOOLS_TAVREL_TEXT_H_

#include <string>

namespace NTool {

// Makes the C library's character functions (wcwidth, mbrtowc, wcrtomb) speak
// UTF-8: C.UTF-8, else the user's locale when its character set is UTF-8.
// Returns false when neither is available.
bool UseUtf8Locale();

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
