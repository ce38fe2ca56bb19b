#include "TableLoad.h"

#include <Tallis/Logging.h>
#include <sys/stat.h>

#include <iostream>

#include "Check.h"
#include "Commands.h"
#include "Diagnosis.h"

namespace NTool {
namespace {

// Prints a message of the library on standard error and records in
// `context`, a bool, that one came.
void PrintLibraryMessage(void* context, const char*, uint32_t, uint32_t, Logging::ZLevel, const ZChar* text) {
  *static_cast<bool*>(context) = true;
  std::string message = NInspect::Utf8Of(text, std::char_traits<ZChar>::length(text));
  message.erase(message.find_last_not_of('\n') + 1);
  std::cerr << "tavrel: " << message << '\n';
}

}  // namespace

ZLoggingToStandardError::ZLoggingToStandardError() {
  Logging::Initialize(&PrintLibraryMessage, &mMessageSeen);
}

ZLoggingToStandardError::~ZLoggingToStandardError() { Logging::Shutdown(); }

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadsOnce(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool MeasureBeforeLoad(const ZRequest& request, NInspect::ZTableMeasure* measure, uint64_t* fileBytes) {
  struct stat status;
  if (stat(request.file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *fileBytes = static_cast<uint64_t>(status.st_size);
  return NInspect::MeasureFile(request.wideFile, NInspect::SeparatorOf(request.separatorId), measure);
}

bool AcceptTableSize(const ZRequest& request) {
  NInspect::ZTableMeasure measure;
  uint64_t fileBytes = 0;
  if (request.force || !MeasureBeforeLoad(request, &measure, &fileBytes) ||
      !IsLargeTable(measure.bytes, fileBytes)) {
    return true;
  }
  std::cerr << "tavrel: not loading " << request.file << ": its " << TableSizeText(measure) << ", more than "
            << kLargeTableFactor << " times the file's " << fileBytes
            << " bytes; --force loads it all the same\n";
  return false;
}

bool LoadTable(const ZRequest& request, const ZLoggingToStandardError& logging, ZCSVTable& table) {
  table.SetSeparator(request.separatorId);
  if (table.Load(request.wideFile.c_str())) return true;
  // What a FIFO held, the Load has taken: only the table it left tells why.
  const std::string reason =
      ReadsOnce(request.file)
          ? WhyRefusedUnread(table, logging.messageSeen())
          : WhyRefused(request.wideFile, NInspect::SeparatorOf(request.separatorId), logging.messageSeen());
  std::cerr << "tavrel: cannot load " << request.file << ": " << reason << '\n';
  return false;
}

void NoteDroppedText(const ZRequest& request) {
  if (!IsRegularFile(request.file)) return;
  const uint64_t places = CountPlacesLosingText(request.wideFile, request.separatorId);
  if (places == 0) return;
  std::cerr << "tavrel: the Load of " << request.file << " dropped text in " << places
            << (places == 1 ? " place" : " places") << "; `"
            << CheckCommandLine(request.file, request.separatorId) << "` shows where\n";
}

}  // namespace NTool
