/*
 * Runs one command line: makes the C library speak UTF-8 first, reads the request, checks a
 * convert's output name, then sends check its own way, while show, convert and info open their one
 * file inside RunGuarded. The logging lives for the whole command, so a refused load can point at
 * a library message.
 */
#include "Run.h"

#include <iostream>

#include "CommandLine.h"
#include "Commands.h"
#include "Guard.h"
#include "Input.h"
#include "TableLoad.h"
#include "Text.h"

namespace NTool {
namespace {

// Runs show, convert or info, which load one file.
int RunLoadCommand(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out) {
  // Declared outside the lambda so that RunGuarded, which is handed it too, sees the opened input.
  ZInput input;
  return RunGuarded(input, request.command, logging, [&]() -> int {
    if (!OpenInput(request.files.front(), request.separatorId, Verb(request.command), &input))
      return kTrouble;
    switch (request.command) {
      case ZCommand::kShow:
        return Show(request, input, logging, out);
      case ZCommand::kConvert:
        return Convert(request, input, logging, out);
      default:
        return Info(input, logging, out);
    }
  });
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out) {
  // Comes before any message, since Shown and OneLine need UseUtf8Locale.
  if (!UseUtf8Locale()) {
    std::cerr << "tavrel: no UTF-8 locale (C.UTF-8) is available\n";
    return kTrouble;
  }
  ZRequest request;
  int exitStatus = kSuccess;
  // A false return ends the run with the status ReadCommandLine left, kSuccess unless it set
  // another.
  if (!ReadCommandLine(argc, argv, out, &request, &exitStatus)) return exitStatus;
  if (request.command == ZCommand::kConvert && !AcceptOutputName(&request)) return kTrouble;
  ZLoggingToStandardError logging;
  if (request.command == ZCommand::kCheck) return Check(request, logging, out);
  return RunLoadCommand(request, logging, out);
}

}  // namespace NTool
