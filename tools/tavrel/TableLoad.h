// What show, convert and info do around the Load of the request's file: the
// library's messages on standard error, the size check before the Load, the
// Load itself with the reason for a refusal, and the note on text it dropped.

#ifndef TAVREL_TOOLS_TAVREL_TABLELOAD_H_
#define TAVREL_TOOLS_TAVREL_TABLELOAD_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <string>

#include "CommandLine.h"
#include "Tavrel/Inspect.h"

namespace NTool {

// Logging is set up for as long as one of these lives: the library's messages
// reach the user on standard error, and messageSeen tells that one came, so
// that a refused load can point at it.
class ZLoggingToStandardError {
 public:
  ZLoggingToStandardError();
  ~ZLoggingToStandardError();
  ZLoggingToStandardError(const ZLoggingToStandardError&) = delete;
  ZLoggingToStandardError& operator=(const ZLoggingToStandardError&) = delete;

  bool messageSeen() const { return mMessageSeen; }

 private:
  bool mMessageSeen = false;
};

// Whether `path` names a regular file, symbolic links followed.
bool IsRegularFile(const std::string& path);

// Whether `path` names a FIFO, which gives what it holds to one read only.
bool ReadsOnce(const std::string& path);

// The measure of the table a Load of the request's file builds, taken before
// it is built; false for anything but a regular file (a pipe cannot be read
// twice) and where Load builds no table. `fileBytes` gets the file's size.
bool MeasureBeforeLoad(const ZRequest& request, NInspect::ZTableMeasure* measure, uint64_t* fileBytes);

// show and convert: false, having said why, when the request's file would
// load into a large table (IsLargeTable) and --force is not given.
bool AcceptTableSize(const ZRequest& request);

// Loads the request's file into `table` at the request's separator. On
// failure tells the user why and returns false.
bool LoadTable(const ZRequest& request, const ZLoggingToStandardError& logging, ZCSVTable& table);

// show and info: one line on standard error when the Load just made of the
// request's file dropped text, which check shows in full. Only a regular
// file is read again.
void NoteDroppedText(const ZRequest& request);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_TABLELOAD_H_
