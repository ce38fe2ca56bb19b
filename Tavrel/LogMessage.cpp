#include "Tavrel/LogMessage.h"

#include <memory>
#include <string>

void LogMessage(ZMessageStream* message, const char* file, uint32_t line, uint32_t code,
                Logging::ZLevel level) {
  const std::unique_ptr<ZMessageStream> owned(message);
  if (!owned || !Logging::LoggingIsInitialized()) return;
  // A failed insertion (a null text, say) leaves the stream refusing output;
  // the end of line is appended all the same.
  owned->clear();
  // std::endl would widen through a ctype facet that libstdc++ lacks for char16_t.
  owned->put(ZChar('\n'));
  owned->flush();
  const ZText text = owned->str();
  Logging::Log(file, line, code, level, text.c_str());
}
