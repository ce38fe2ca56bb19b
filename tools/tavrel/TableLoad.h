// What show, convert and info do around the Load of their input: the
// library's messages on standard error, the size check before the Load, the
// Load itself with the reason for a refusal, and the note on text it dropped.

#ifndef TAVREL_TOOLS_TAVREL_TABLELOAD_H_
#define TAVREL_TOOLS_TAVREL_TABLELOAD_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <string>

#include "Input.h"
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

// The measure of the table a Load of `input` builds, taken before it is
// built; false for anything but a regular file (a pipe cannot be read twice)
// and where Load builds no table. `fileBytes` gets the file's size.
bool MeasureBeforeLoad(const ZInput& input, NInspect::ZTableMeasure* measure, uint64_t* fileBytes);

// show and convert: false, having said why, when `input` would load into a
// large table (IsLargeTable) and `force` (--force) is not given.
bool AcceptTableSize(const ZInput& input, bool force);

// Loads `input` into `table` at its separator. On failure tells the user why
// and returns false.
bool LoadTable(const ZInput& input, const ZLoggingToStandardError& logging, ZCSVTable& table);

// show and info: one line on standard error when the Load just made of
// `input` dropped text, which check shows in full. Only a regular file is
// read again.
void NoteDroppedText(const ZInput& input);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_TABLELOAD_H_
