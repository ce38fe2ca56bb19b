// What show, convert, info and check share around their work on one file:
// whatever it throws becomes a message naming the file, and the tool goes on
// to its exit status instead of ending on an exception.

#ifndef TAVREL_TOOLS_TAVREL_GUARD_H_
#define TAVREL_TOOLS_TAVREL_GUARD_H_

#include <functional>

#include "CommandLine.h"
#include "Input.h"
#include "TableLoad.h"

namespace NTool {

// Runs `work`, what `command` does with `input`, which `work` fills
// (OpenInput), telling on standard error why it could not finish when it
// throws; kTrouble then.
int RunGuarded(const ZInput& input, ZCommand command, const ZLoggingToStandardError& logging,
               const std::function<int()>& work);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_GUARD_H_
