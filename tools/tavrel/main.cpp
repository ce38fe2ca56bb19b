// tavrel: shows, inspects and converts CSV files through the Tavrel library,
// like any host through what the library exports; check, and the notes of the
// other commands on text a Load drops, use the library's own split as well.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <ostream>

#include "CommandLine.h"
#include "Failure.h"
#include "OutputBuffer.h"
#include "Run.h"

namespace {

// The exit status once standard output is flushed: `status` when all of it
// was written, or when its reader had gone (a pipe closed early, as by head,
// is no fault: the tool ends quietly); otherwise kTrouble, after saying why.
int Finish(int status, std::ostream& out, const NTool::ZFileDescriptorBuffer& buffer) {
  out.flush();
  const int error = buffer.error();
  if (error == 0 || error == EPIPE) return status;
  NTool::SayCannot("write to", "standard output", std::strerror(error));
  return NTool::kTrouble;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away early then shows as EPIPE from write, which
  // Finish takes quietly, instead of killing the tool with a signal.
  std::signal(SIGPIPE, SIG_IGN);
  NTool::ZFileDescriptorBuffer standardOutputBuffer(STDOUT_FILENO);
  std::ostream standardOutput(&standardOutputBuffer);
  return Finish(NTool::Run(argc, argv, standardOutput), standardOutput, standardOutputBuffer);
}
