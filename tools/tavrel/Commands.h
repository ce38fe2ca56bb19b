// The commands of the tavrel tool, each given the request the command line
// made and writing to `out` what goes to standard output (messages go to
// standard error). Each returns the tool's exit status (ZExitStatus) and may
// throw what the library throws, std::bad_alloc above all.

#ifndef TAVREL_TOOLS_TAVREL_COMMANDS_H_
#define TAVREL_TOOLS_TAVREL_COMMANDS_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Check.h"
#include "CommandLine.h"
#include "TableLoad.h"

namespace NTool {

// show: the table as a grid fitted to the terminal, or as JSON.
int Show(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out);

// convert: saves the table in the library's dialect and says where; warns
// when the saved file would not load back as the same table.
int Convert(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out);

// info: the shape of the table and what it takes in memory, measured before
// the Load where it can be, then how many cells hold text.
int Info(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out);

// check: every place where a Load would not do what a person expects.
int Check(const ZRequest& request, std::ostream& out);

// The command line that shows the findings for `path` split at `separatorId`.
std::string CheckCommandLine(const std::string& path, int separatorId);

// The findings of check for a regular file that a Load just read: a FIFO or
// a pipe cannot be read twice. Null when `path` (`widePath`, the same name in
// UTF-16) names anything else or cannot be read, which is said on standard
// error.
std::unique_ptr<std::vector<ZFinding>> CheckLoadedFile(const std::string& path, const ZText& widePath,
                                                       int separatorId);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_COMMANDS_H_
