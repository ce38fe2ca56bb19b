#include "Run.h"

#include <exception>
#include <iostream>
#include <new>

#include "CommandLine.h"
#include "Commands.h"
#include "TableLoad.h"
#include "Text.h"

namespace NTool {
namespace {

// Runs the command the request names.
int RunCommand(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out) {
  switch (request.command) {
    case ZCommand::kShow:
      return Show(request, logging, out);
    case ZCommand::kConvert:
      return Convert(request, logging, out);
    case ZCommand::kInfo:
      return Info(request, logging, out);
    case ZCommand::kCheck:
      return Check(request, out);
  }
  return kUsage;
}

// Runs the command, telling on standard error why it could not finish when
// it throws.
int RunCatching(const ZRequest& request, std::ostream& out) {
  ZLoggingToStandardError logging;
  try {
    return RunCommand(request, logging, out);
  } catch (const std::bad_alloc&) {
    // Load refuses a table the process could never hold before building it,
    // and says so in the log; else memory ran out on the way.
    std::cerr << "tavrel: cannot " << Verb(request) << " " << request.file << ": "
              << (logging.messageSeen() ? "its table takes more memory than this process can obtain"
                                        : "memory ran out")
              << '\n';
  } catch (const std::exception& error) {
    std::cerr << "tavrel: cannot " << Verb(request) << " " << request.file << ": " << error.what() << '\n';
  }
  return kRefused;
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out) {
  if (!UseUtf8Locale()) {
    std::cerr << "tavrel: no UTF-8 locale (C.UTF-8) is available\n";
    return kRefused;
  }
  ZRequest request;
  int exitStatus = kSuccess;
  if (!ReadCommandLine(argc, argv, out, &request, &exitStatus)) return exitStatus;
  if (!AcceptNames(&request)) return kRefused;
  return RunCatching(request, out);
}

}  // namespace NTool
