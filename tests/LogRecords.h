// A sink for the logging library that keeps what reaches it, for tests that
// read back what the library logged.

#ifndef TAVREL_TESTS_LOGRECORDS_H_
#define TAVREL_TESTS_LOGRECORDS_H_

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <string>
#include <vector>

namespace NLogRecords {

// What reached the logging library's sink.
struct Record {
  const char* filePointer;
  std::string file;
  uint32_t line;
  uint32_t code;
  Logging::ZLevel level;
  ZText text;
};

// A Logging::Sink whose context is a std::vector<Record>.
inline void Collect(void* context, const char* file, uint32_t line, uint32_t code, Logging::ZLevel level,
                    const ZChar* text) {
  static_cast<std::vector<Record>*>(context)->push_back({file, file, line, code, level, text});
}

}  // namespace NLogRecords

#endif  // TAVREL_TESTS_LOGRECORDS_H_
