// Why the library refused a file or could not save a table, in words for a
// person, from what the library's own reading and writing report
// (Tavrel/Inspect.h): ZCSVTable itself only answers false.

#ifndef TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_
#define TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_

#include <Tavrel/Tavrel.h>

#include <string>

#include "Tavrel/Inspect.h"

namespace NTool {

// Why a Load of the file at `widePath` at `separator` fails, as the library's
// reading and split of it tell (NInspect::MeasureLoad); `libraryComplained`
// when the refused Load logged a message, which then says more. Reads the
// file again, so not for a file that can be read once only (a FIFO).
std::string WhyRefused(const ZText& widePath, ZChar separator, bool libraryComplained);

// Why a Load of bytes that reached the library failed, where the refused
// Load logged a message, which says more.
std::string WhyRefusedLogged();

// Why a save failed, from what NInspect::SaveTable reported.
std::string WhyNotSaved(const NInspect::ZSaveOutcome& outcome);

// Why `output` (`wideOutput` in UTF-16) cannot name the file that convert
// writes, found before anything is loaded; empty when it can.
std::string WhyNotAFileName(const std::string& output, const ZText& wideOutput);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_
