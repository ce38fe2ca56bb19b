// The tool's message when it cannot do what it was asked with a file, made
// in one place so that every command words it alike.

#ifndef TAVREL_TOOLS_TAVREL_FAILURE_H_
#define TAVREL_TOOLS_TAVREL_FAILURE_H_

#include <string_view>

namespace NTool {

// Why a file named on the command line cannot be used, before it is opened.
const char kNameNotUtf8[] = "its name is not UTF-8";

// Tells on standard error that the tool cannot `verb` ("load", "check",
// "write") the file messages call `name` (Shown, or "standard input"), and
// why: "tavrel: cannot VERB NAME: WHY". Takes no memory, so that it can
// tell that memory ran out.
void SayCannot(std::string_view verb, std::string_view name, std::string_view why);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_FAILURE_H_
