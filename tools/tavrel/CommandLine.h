// The command line of the tavrel tool: its commands, their options and help
// texts, and what a command line asks for.

#ifndef TAVREL_TOOLS_TAVREL_COMMANDLINE_H_
#define TAVREL_TOOLS_TAVREL_COMMANDLINE_H_

#include <Tavrel/Tavrel.h>

#include <ostream>
#include <string>

#include "Output.h"
#include "Separators.h"

namespace NTool {

// The tool's exit status, as the help's footer describes it.
enum ZExitStatus { kSuccess = 0, kRefused = 1, kUsage = 2 };

enum class ZCommand { kShow, kConvert, kInfo, kCheck };

// What the command line asks for. `wideFile` and `wideOutput` are the UTF-16
// forms of `file` and `output`, which AcceptNames fills.
struct ZRequest {
  ZCommand command = ZCommand::kShow;
  std::string file;
  std::string output;
  ZText wideOutput;
  ZText wideFile;
  int separatorId = kDefaultSeparatorID;
  bool json = false;
  bool full = false;
  bool force = false;
  ZSelection selection;
};

// Reads the command line into `request`. Returns false when the tool is to
// end at once with `*exitStatus`: after the help or the version, printed to
// `out`, or after a usage error, told on standard error.
bool ReadCommandLine(int argc, char** argv, std::ostream& out, ZRequest* request, int* exitStatus);

// Checks the names the request holds before anything is loaded and fills in
// their UTF-16 forms: convert's output must be UTF-8 and name a file, the
// input must be UTF-8. Says what is wrong on standard error and returns
// false otherwise.
bool AcceptNames(ZRequest* request);

// What the tool's messages say it does with the request's file: "check" or
// "load".
const char* Verb(const ZRequest& request);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_COMMANDLINE_H_
