/*
 * Sends each assertion report to a handler installed at run time, whose pointer is read and
 * swapped atomically. With no handler installed, Windows uses the C runtime's _wassert; elsewhere
 * the report is printed as UTF-8 to standard error and the process aborts.
 */
#include "platform/Assert/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/CodePage/Utf8.h"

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
  NCodePage::AppendUtf8(text, std::wcslen(text), NCodePage::ZUnpaired::kReplace, &out);
  return out;
}
#endif

}  // namespace

void Report(const wchar_t* expression, const wchar_t* file, unsigned line) {
  if (Handler handler = gHandler.load()) {
    // An installed handler may return, and then so does Report, so the caller carries on past the
    // failed check.
    handler(expression, file, line);
    return;
  }
#if defined(_WIN32)
  _wassert(expression, file, line);
#else
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", ToUtf8(expression).c_str(),
               ToUtf8(file).c_str(), line);
  // abort() need not flush stdio buffers, so the report is flushed first.
  std::fflush(stderr);
  std::abort();
#endif
}

Handler SetHandler(Handler handler) { return gHandler.exchange(handler); }

}  // namespace NAssert
