/*
 * Hex helpers for text tests: Bytes turns space-separated hex into raw bytes, and Hex prints bytes
 * as two digits or code units as four, bracketed, for failure messages.
 */
#include "tests/TestText.h"

#include <cstdio>
#include <sstream>

namespace NTestText {

// Reading stops at the first token that is not hex, and each value keeps only its low byte.
std::string Bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string bytes;
  unsigned value;
  while (in >> std::hex >> value) bytes.push_back(static_cast<char>(value));
  return bytes;
}

namespace {

template <typename Text>
std::string HexOf(const Text& text, const char* format) {
  std::string out;
  char unit[8];
  for (auto c : text) {
    if (!out.empty()) out += ' ';
    std::snprintf(unit, sizeof unit, format, static_cast<unsigned>(c));
    out += unit;
  }
  return "[" + out + "]";
}

}  // namespace

std::string Hex(const std::string& text) {
  // Widened through unsigned char so that bytes from 0x80 print as, say, "E9" and not
  // sign-extended.
  return HexOf(std::basic_string<unsigned char>(text.begin(), text.end()), "%02X");
}

std::string Hex(const ZText& text) { return HexOf(text, "%04X"); }

}  // namespace NTestText
