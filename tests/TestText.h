// Helpers the text tests share: byte strings written in hex, and readable
// names for inputs and results in failure messages.

#ifndef TAVREL_TESTS_TESTTEXT_H_
#define TAVREL_TESTS_TESTTEXT_H_

#include <Tavrel/Tavrel.h>

#include <string>

namespace NTestText {

// "F0 9F 98 80" -> the four bytes it names.
std::string Bytes(const std::string& hex);

// The bytes or code units of `text` in hex, for failure messages.
std::string Hex(const std::string& text);
std::string Hex(const ZText& text);

}  // namespace NTestText

#endif  // TAVREL_TESTS_TESTTEXT_H_
