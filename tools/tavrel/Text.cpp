#include "Text.h"

#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "Tavrel/Inspect.h"

namespace NTool {
namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The controls that make a line read in another order than it is written.
bool IsBidirectionalControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// What could steer a terminal: the C0 controls, DEL, the C1 controls and the
// bidirectional controls.
bool IsSteering(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || IsBidirectionalControl(c); }

// Columns of one printable code point; -1 when the terminal cannot show it.
// wcwidth gives NUL and the bidirectional controls no columns, as if
// printable: they are controls like any other.
int Columns(char32_t c) { return IsSteering(c) || IsSurrogate(c) ? -1 : wcwidth(static_cast<wchar_t>(c)); }

void AppendAscii(const char* ascii, std::u32string* out) {
  while (*ascii != '\0') out->push_back(static_cast<unsigned char>(*ascii++));
}

// Appends `c` as OneLine shows it; a backslash stays itself unless
// `escapeBackslash`.
void AppendShown(char32_t c, bool escapeBackslash, std::u32string* out) {
  struct ZShortEscape {
    char32_t character;
    const char* escape;
  };
  static const ZShortEscape kShortEscapes[] = {
      {U'\n', "\\n"}, {U'\r', "\\r"}, {U'\t', "\\t"}, {U'\\', "\\\\"}};
  const ZShortEscape* shortEscape =
      std::find_if(std::begin(kShortEscapes), std::end(kShortEscapes),
                   [c](const ZShortEscape& entry) { return entry.character == c; });
  if (shortEscape != std::end(kShortEscapes) && (c != U'\\' || escapeBackslash)) {
    AppendAscii(shortEscape->escape, out);
  } else if (Columns(c) >= 0) {
    out->push_back(c);
  } else {
    char escape[16];
    std::snprintf(escape, sizeof escape, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
    AppendAscii(escape, out);
  }
}

}  // namespace

bool UseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return true;
  return std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::u32string OneLine(const std::u32string& text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendShown(c, true, &out);
  return out;
}

std::string Shown(const std::string& bytes) {
  std::u32string out;
  std::mbstate_t state{};
  for (size_t at = 0; at < bytes.size();) {
    wchar_t wide;
    const size_t count = std::mbrtowc(&wide, bytes.data() + at, bytes.size() - at, &state);
    if (count == static_cast<size_t>(-1) || count == static_cast<size_t>(-2)) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(bytes[at]));
      AppendAscii(escape, &out);
      state = std::mbstate_t{};
      ++at;
      continue;
    }
    AppendShown(static_cast<char32_t>(wide), false, &out);
    at += count == 0 ? 1 : count;
  }
  return NInspect::Utf8Of(out);
}

std::string ShownLines(const std::string& bytes) {
  std::string out;
  for (size_t start = 0; start <= bytes.size();) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    out += Shown(bytes.substr(start, end - start));
    if (end < bytes.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

std::string ShownJson(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (size_t at = 0; at < json.size();) {
    const unsigned char lead = static_cast<unsigned char>(json[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = lead;
    if (length == 2 || length == 3) {
      c = lead & (length == 2 ? 0x1F : 0x0F);
      for (size_t next = 1; next < length && at + next < json.size(); ++next) {
        c = (c << 6) | (static_cast<unsigned char>(json[at + next]) & 0x3F);
      }
    }
    // Below DEL the library escaped what needs it; the rest is the layout.
    if (c >= 0x7F && IsSteering(c)) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(json, at, length);
    }
    at += length;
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
