// What show, convert and info do around the Load of their input: the
// library's messages on standard error, the size check before the Load, the
// Load itself with the reason for a refusal, and the note on text it dropped.

#ifndef TAVREL_TOOLS_TAVREL_TABLELOAD_H_
#define TAVREL_TOOLS_TAVREL_TABLELOAD_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <string>
#include <vector>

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

// What a Load of `input` builds and loses, from one pass over the bytes it
// was read into (NInspect::Survey); with `lines`, the lines Load reads. A
// file that was not read measures nothing.
NInspect::ZSurvey SurveyInput(const ZInput& input, std::vector<NInspect::ZLine>* lines = nullptr);

// show and convert: false, having said why, when `survey` finds that
// `input` loads into a large table (IsLargeTable, LargeTable.h) and `force` (--force) is
// not given.
bool AcceptTableSize(const ZInput& input, const NInspect::ZSurvey& survey, bool force);

// Loads `input` into `table` at its separator: the bytes it was read into,
// through a pipe (on a terminal showing how far the Load has read once that
// takes a second), or where it could not be read, its path, so that Load
// meets what stopped the reading. On failure tells the user why and returns
// false.
bool LoadTable(const ZInput& input, const ZLoggingToStandardError& logging, ZCSVTable& table);

// show and info: one line on standard error when the Load of `input`, which
// `survey` surveyed, dropped text, which check shows in full.
void NoteDroppedText(const ZInput& input, const NInspect::ZSurvey& survey);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_TABLELOAD_H_
