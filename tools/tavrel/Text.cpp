#include "Text.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace NTool {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Columns of one printable code point; -1 when the terminal cannot show it.
// wcwidth gives NUL no columns, as if printable: it is a control like any other.
int Columns(char32_t c) { return c == 0 || IsSurrogate(c) ? -1 : wcwidth(static_cast<wchar_t>(c)); }

void AppendAscii(const char* ascii, std::u32string* out) {
  while (*ascii != '\0') out->push_back(static_cast<unsigned char>(*ascii++));
}

}  // namespace

bool UseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return true;
  return std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::u32string OneLine(const std::u32string& text) {
  struct ZShortEscape {
    char32_t character;
    const char* escape;
  };
  static const ZShortEscape kShortEscapes[] = {
      {U'\n', "\\n"}, {U'\r', "\\r"}, {U'\t', "\\t"}, {U'\\', "\\\\"}};
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    const ZShortEscape* shortEscape =
        std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                     [c](const ZShortEscape& entry) { return entry.character == c; });
    if (shortEscape != std::end(kShortEscapes)) {
      AppendAscii(shortEscape->escape, &out);
    } else if (Columns(c) >= 0) {
      out.push_back(c);
    } else {
      char escape[16];
      std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
      AppendAscii(escape, &out);
    }
  }
  return out;
}

int DisplayWidth(const std::u32string& text) {
  int width = 0;
  for (char32_t c : text) width += Columns(c);
  return width;
}

std::u32string FitToWidth(const std::u32string& text, int width) {
  const int natural = DisplayWidth(text);
  if (natural <= width) return text + std::u32string(width - natural, U' ');
  if (width <= 0) return std::u32string();
  std::u32string out;
  int used = 0;
  for (char32_t c : text) {
    const int columns = Columns(c);
    if (used + columns > width - 1) break;
    out.push_back(c);
    used += columns;
  }
  out.push_back(U'…');
  return out + std::u32string(width - 1 - used, U' ');
}

}  // namespace NTool
