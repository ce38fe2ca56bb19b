/*
 * Sends each log message to one sink that Initialize installs and Shutdown clears, with a mutex in
 * the shared State guarding both. Log drops messages unless Initialize has run since the last
 * Shutdown. The default sink writes each message to standard error as one line, converted to
 * UTF-8.
 */
#include <Tallis/Logging.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/CodePage/Utf8.h"

namespace Logging {
namespace {

struct State {
  std::mutex mutex;
  bool initialized = false;
  Sink sink = nullptr;
  void* context = nullptr;
};

// Built on first use, so it is ready whichever static initializer logs first.
State& GetState() {
  static State state;
  return state;
}

const char* LevelName(ZLevel level) {
  switch (level) {
    case kError:
      return "error";
    case kWarning:
      return "warning";
    case kInfo:
      return "info";
    case kDebug:
      return "debug";
  }
  // Reached only for a value outside the four named levels.
  return "level";
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Line ends at the
// end are dropped and inner ones written as \r and \n, so that one message
// stays one line.
std::string ToLine(const ZChar* text) {
  ZText units(text);
  while (!units.empty() && (units.back() == '\n' || units.back() == '\r')) units.pop_back();
  const ZChar lineEnds[] = {'\n', '\r', 0};
  std::string line;
  // Example: "a\nb\r\n" loses its final "\r\n", then appends "a", the two characters \n, then "b",
  // giving a\nb.
  for (size_t start = 0;;) {
    const size_t end = std::min(units.find_first_of(lineEnds, start), units.size());
    NCodePage::AppendUtf8(units.data() + start, end - start, NCodePage::ZUnpaired::kReplace, &line);
    if (end == units.size()) return line;
    line += units[end] == '\n' ? "\\n" : "\\r";
    start = end + 1;
  }
}

void WriteToStandardError(void*, const char* file, uint32_t line, uint32_t code, ZLevel level,
                          const ZChar* text) {
  // A null file or text prints as empty, as in ":0: error 5: ".
  std::fprintf(stderr, "%s:%u: %s %u: %s\n", file ? file : "", static_cast<unsigned>(line), LevelName(level),
               static_cast<unsigned>(code), text ? ToLine(text).c_str() : "");
  std::fflush(stderr);
}

}  // namespace

void Initialize(Sink sink, void* context) {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  // A null sink selects the standard-error writer; calling again replaces both sink and context.
  state.sink = sink ? sink : WriteToStandardError;
  state.context = context;
  state.initialized = true;
}

void Shutdown() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.initialized = false;
  state.sink = nullptr;
  state.context = nullptr;
}

bool LoggingIsInitialized() {
  State& state = GetState();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.initialized;
}

void Log(const char* file, uint32_t line, uint32_t code, ZLevel level, const ZChar* text) {
  State& state = GetState();
  // Held across the sink so that messages from several threads never interleave.
  std::lock_guard<std::mutex> lock(state.mutex);
  // Before Initialize or after Shutdown, the message is dropped.
  if (!state.initialized) return;
  state.sink(state.context, file, line, code, level, text);
}

}  // namespace Logging
