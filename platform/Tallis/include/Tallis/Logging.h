// Tallis: the logging library hosts set up and the Tavrel library reports to.

#ifndef TALLIS_LOGGING_H_
#define TALLIS_LOGGING_H_

#include <Tallis/TallisExport.h>
#include <Tavrel/Char.h>

#include <cstdint>

namespace Logging {

// Severity of a message; the Tavrel library sends only kError (0).
enum ZLevel : int32_t { kError = 0, kWarning = 1, kInfo = 2, kDebug = 3 };

// Receives every message while logging is set up. `file` and `text` are
// valid only during the call. Calls are serialised; a sink must not call back
// into this library.
using Sink = void (*)(void* context, const char* file, uint32_t line, uint32_t code, ZLevel level,
                      const ZChar* text);

// Sets logging up: from now until Shutdown, Log hands each message to `sink`
// with `context`. A null `sink` writes each message to standard error as one
// line, "<file>:<line>: <level> <code>: <text>", the text in UTF-8 without
// its final line ends and with inner ones written as \r and \n.
TALLIS_API void Initialize(Sink sink, void* context);
// Ends logging: LoggingIsInitialized is false again and Log drops messages.
TALLIS_API void Shutdown();
// True between Initialize and Shutdown.
TALLIS_API bool LoggingIsInitialized();
// Records one message; dropped when logging is not set up.
TALLIS_API void Log(const char* file, uint32_t line, uint32_t code, ZLevel level, const ZChar* text);

}  // namespace Logging

#endif  // TALLIS_LOGGING_H_
