// The command line of the tavrel tool: its commands, their options and help
// texts, and what a command line asks for.

#ifndef TAVREL_TOOLS_TAVREL_COMMANDLINE_H_
#define TAVREL_TOOLS_TAVREL_COMMANDLINE_H_

#include <Tavrel/Tavrel.h>

#include <ostream>
#include <string>
#include <vector>

#include "Output.h"
#include "Separators.h"

namespace NTool {

// The tool's exit status, alike for every command, as the help's footers
// describe it.
enum ZExitStatus {
  kSuccess = 0,   // done, nothing found
  kFindings = 1,  // check found something
  kTrouble = 2,   // a file not read or loaded, output not written, a wrong command line
};

enum class ZCommand { kShow, kConvert, kInfo, kCheck };

// What the command line asks for. `files` holds one file, except for check;
// `wideOutput` is the UTF-16 form of `output`, which AcceptOutputName fills.
// `separatorId` may be kAutoSeparator.
struct ZRequest {
  ZCommand command = ZCommand::kShow;
  std::vector<std::string> files;
  std::string output;
  ZText wideOutput;
  int separatorId = kDefaultSeparatorID;
  bool json = false;
  bool full = false;
  bool force = false;
  ZSelection selection;
};

// Reads the command line into `request`. Returns false when the tool is to
// end at once with `*exitStatus`: after the help or the version, printed to
// `out`, or after a usage error or a bare `tavrel`, told on standard error.
bool ReadCommandLine(int argc, char** argv, std::ostream& out, ZRequest* request, int* exitStatus);

// convert: checks the name of the file to write before anything is loaded
// and fills in its UTF-16 form; it must be UTF-8 and name a file, or be "-"
// for standard output. Says what is wrong on standard error and returns
// false otherwise.
bool AcceptOutputName(ZRequest* request);

// What the tool's messages say `command` does with a file: "check" or
// "load".
const char* Verb(ZCommand command);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_COMMANDLINE_H_
