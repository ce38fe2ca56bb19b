#include "platform/Assert/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <assert.h>
#endif

namespace NAssert {
namespace {

std::atomic<Handler> gHandler{nullptr};

#if !defined(_WIN32)
// wchar_t holds UTF-32 here; the report goes out as UTF-8.
std::string ToUtf8(const wchar_t* text) {
  std::string out;
  for (; *text != 0; ++text) {
    auto c = static_cast<char32_t>(*text);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
#endif

}  // namespace

void Report(const wchar_t* expression, const wchar_t* file, unsigned line) {
  if (Handler handler = gHandler.load()) {
    handler(expression, file, line);
    return;
  }
#if defined(_WIN32)
  _wassert(expression, file, line);
#else
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", ToUtf8(expression).c_str(),
               ToUtf8(file).c_str(), line);
  std::fflush(stderr);
  std::abort();
#endif
}

Handler SetHandler(Handler handler) { return gHandler.exchange(handler); }

}  // namespace NAssert
