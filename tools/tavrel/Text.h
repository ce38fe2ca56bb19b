// Text helpers of the tavrel tool: turning the code points of the table's
// cells (NInspect::CodePoints) into one-line terminal text of known display
// width, and the one escaping every name, message and JSON text goes through
// on its way out, so that nothing read from a file or a command line can
// steer the terminal that shows it.

#ifndef TAVREL_TOOLS_TAVREL_TEXT_H_
#define TAVREL_TOOLS_TAVREL_TEXT_H_

#include <string>

namespace NTool {

// Makes the C library's character functions (wcwidth, mbrtowc, wcrtomb) speak
// UTF-8: C.UTF-8, else the user's locale when its character set is UTF-8.
// Returns false when neither is available.
bool UseUtf8Locale();

// `text` on one line for a terminal: LF, CR and TAB become \n, \r and \t, a
// backslash becomes \\, and every other character that could steer the
// terminal or that it cannot show becomes \uXXXX (\UXXXXXXXX above U+FFFF):
// the C0 and C1 controls, DEL, the bidirectional controls (U+202A to U+202E,
// U+2066 to U+2069), unpaired surrogates, anything wcwidth refuses. Needs
// UseUtf8Locale.
std::u32string OneLine(const std::u32string& text);

// A name or a message in UTF-8 (a file name, a library's message), as
// OneLine shows text but with backslashes left as they are, and each byte
// that is not part of well-formed UTF-8 shown as \xHH. Needs UseUtf8Locale.
std::string Shown(const std::string& bytes);

// Shown for text of several lines: each line shown, the LFs between them kept.
std::string ShownLines(const std::string& bytes);

// JSON text in UTF-8, as a JSON library writes it (it escapes only what lies
// below U+0020), with DEL, the C1 controls and the bidirectional controls
// escaped as \uXXXX too. These never stand outside a string in JSON.
std::string ShownJson(const std::string& json);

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
