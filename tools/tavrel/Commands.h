// The commands of the tavrel tool, each given the request the command line
// made, or the file it names (ZInput), and writing to `out` what goes to
// standard output (messages go to standard error). Each returns the tool's
// exit status (ZExitStatus); all but check may throw what the library
// throws, std::bad_alloc above all.

#ifndef TAVREL_TOOLS_TAVREL_COMMANDS_H_
#define TAVREL_TOOLS_TAVREL_COMMANDS_H_

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Check.h"
#include "CommandLine.h"
#include "Input.h"
#include "TableLoad.h"

namespace NTool {

// show: the table of `input` as a grid fitted to the terminal, or as JSON.
int Show(const ZRequest& request, const ZInput& input, const ZLoggingToStandardError& logging,
         std::ostream& out);

// convert: saves the table of `input` in the library's dialect and says
// where, or writes it to `out` when the output is "-"; warns when the saved
// bytes would not load back as the same table.
int Convert(const ZRequest& request, const ZInput& input, const ZLoggingToStandardError& logging,
            std::ostream& out);

// info: the shape of the table of `input` and what it takes in memory,
// measured before the Load where it can be, then how many cells hold text.
int Info(const ZInput& input, const ZLoggingToStandardError& logging, std::ostream& out);

// check: every place in each of the request's files where a Load would not
// do what a person expects; goes on past a file it cannot read.
int Check(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out);

// The findings of check for a regular file that a Load just read: a FIFO or
// a pipe cannot be read twice. Null when `path` (`widePath`, the same name in
// UTF-16) names anything else or cannot be read, which is said on standard
// error.
std::unique_ptr<std::vector<ZFinding>> CheckLoadedFile(const std::string& path, const ZText& widePath,
                                                       int separatorId);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_COMMANDS_H_
