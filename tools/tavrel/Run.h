// What the tavrel tool does with a command line, apart from main, which owns
// standard output.

#ifndef TAVREL_TOOLS_TAVREL_RUN_H_
#define TAVREL_TOOLS_TAVREL_RUN_H_

#include <ostream>

namespace NTool {

// Reads the command line and does what it asks, writing to `out` what goes
// to standard output and messages to standard error. Returns the exit status
// (ZExitStatus).
int Run(int argc, char** argv, std::ostream& out);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_RUN_H_
