// Hands one diagnostic message to the logging library.

#ifndef TAVREL_TAVREL_LOGMESSAGE_H_
#define TAVREL_TAVREL_LOGMESSAGE_H_

#include <Tallis/Logging.h>
#include <Tavrel/Char.h>

#include <cstdint>
#include <sstream>

typedef std::basic_ostringstream<ZChar> ZMessageStream;

// Takes ownership of `message` and releases it before returning, on every
// path. When logging is set up, appends LF and sends the text to
// Logging::Log with `file`, `line`, `code` and `level` unchanged.
void LogMessage(ZMessageStream* message, const char* file, uint32_t line, uint32_t code,
                Logging::ZLevel level);

#endif  // TAVREL_TAVREL_LOGMESSAGE_H_
