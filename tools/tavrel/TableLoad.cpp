#include "TableLoad.h"

#include <Tallis/Logging.h>
#include <sys/stat.h>

#include <iostream>

#include "Check.h"
#include "Commands.h"
#include "Diagnosis.h"
#include "Text.h"

namespace NTool {
namespace {

// Prints a message of the library on standard error and records in
// `context`, a bool, that one came.
void PrintLibraryMessage(void* context, const char*, uint32_t, uint32_t, Logging::ZLevel, const ZChar* text) {
  *static_cast<bool*>(context) = true;
  std::string message = NInspect::Utf8Of(text, std::char_traits<ZChar>::length(text));
  message.erase(message.find_last_not_of('\n') + 1);
  std::cerr << "tavrel: " << Shown(message) << '\n';
}

}  // namespace

ZLoggingToStandardError::ZLoggingToStandardError() {
  Logging::Initialize(&PrintLibraryMessage, &mMessageSeen);
}

ZLoggingToStandardError::~ZLoggingToStandardError() { Logging::Shutdown(); }

bool MeasureBeforeLoad(const ZInput& input, NInspect::ZTableMeasure* measure, uint64_t* fileBytes) {
  struct stat status;
  if (stat(input.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *fileBytes = static_cast<uint64_t>(status.st_size);
  return NInspect::MeasureFile(input.widePath, NInspect::SeparatorOf(input.separatorId), measure);
}

bool AcceptTableSize(const ZInput& input, bool force) {
  NInspect::ZTableMeasure measure;
  uint64_t fileBytes = 0;
  if (force || !MeasureBeforeLoad(input, &measure, &fileBytes) || !IsLargeTable(measure.bytes, fileBytes)) {
    return true;
  }
  std::cerr << "tavrel: not loading " << input.name << ": its " << TableSizeText(measure) << ", more than "
            << kLargeTableFactor << " times the file's " << fileBytes
            << " bytes; --force loads it all the same\n";
  return false;
}

bool LoadTable(const ZInput& input, const ZLoggingToStandardError& logging, ZCSVTable& table) {
  table.SetSeparator(input.separatorId);
  if (table.Load(input.widePath.c_str())) return true;
  // What a FIFO held, the Load has taken: only the table it left tells why.
  const std::string reason =
      ReadsOnce(input.path)
          ? WhyRefusedUnread(table, logging.messageSeen())
          : WhyRefused(input.widePath, NInspect::SeparatorOf(input.separatorId), logging.messageSeen());
  std::cerr << "tavrel: cannot load " << input.name << ": " << reason << '\n';
  return false;
}

void NoteDroppedText(const ZInput& input) {
  if (!IsRegularFile(input.path)) return;
  const uint64_t places = CountPlacesLosingText(input.widePath, input.separatorId);
  if (places == 0) return;
  std::cerr << "tavrel: the Load of " << input.name << " dropped text in " << places
            << (places == 1 ? " place" : " places") << "; `"
            << CheckCommandLine(input.argument, input.separatorId) << "` shows where\n";
}

}  // namespace NTool
