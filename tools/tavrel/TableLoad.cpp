#include "TableLoad.h"

#include <Tallis/Logging.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// A file that lives in memory only, holding bytes already read, for Load to
// open by its path in /proc/self/fd: it is on no disk, and nothing of it
// outlives the process, however the process ends.
class ZMemoryFile {
 public:
  ZMemoryFile() = default;
  ~ZMemoryFile() {
    if (mDescriptor >= 0) close(mDescriptor);
  }
  ZMemoryFile(const ZMemoryFile&) = delete;
  ZMemoryFile& operator=(const ZMemoryFile&) = delete;

  // Makes the file hold `bytes`. Returns false with the system's reason in
  // `reason` when it cannot.
  bool Create(const std::string& bytes, std::string* reason) {
    mDescriptor = memfd_create("tavrel", MFD_CLOEXEC);
    size_t written = 0;
    while (mDescriptor >= 0 && written < bytes.size()) {
      const ssize_t count = write(mDescriptor, bytes.data() + written, bytes.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      written += static_cast<size_t>(count);
    }
    if (mDescriptor < 0 || written < bytes.size()) {
      *reason = std::string("it cannot be held in memory: ") + std::strerror(errno);
      return false;
    }
    NInspect::Utf16FromUtf8("/proc/self/fd/" + std::to_string(mDescriptor), &mWidePath);
    return true;
  }

  const ZText& widePath() const { return mWidePath; }

 private:
  int mDescriptor = -1;
  ZText mWidePath;
};

}  // namespace

ZLoggingToStandardError::ZLoggingToStandardError() {
  Logging::Initialize(&PrintLibraryMessage, &mMessageSeen);
}

ZLoggingToStandardError::~ZLoggingToStandardError() { Logging::Shutdown(); }

NInspect::ZSurvey SurveyInput(const ZInput& input, std::vector<NInspect::ZLine>* lines) {
  if (!input.read) return NInspect::ZSurvey();
  return NInspect::Survey(input.bytes, NInspect::SeparatorOf(input.separatorId), lines);
}

bool AcceptTableSize(const ZInput& input, const NInspect::ZSurvey& survey, bool force) {
  const uint64_t fileBytes = input.bytes.size();
  if (force || !survey.measured || !IsLargeTable(survey.measure.bytes, fileBytes)) return true;
  std::cerr << "tavrel: not loading " << input.name << ": its " << TableSizeText(survey.measure)
            << ", more than " << kLargeTableFactor << " times the file's " << fileBytes
            << " bytes; --force loads it all the same\n";
  return false;
}

bool LoadTable(const ZInput& input, const ZLoggingToStandardError& logging, ZCSVTable& table) {
  table.SetSeparator(input.separatorId);
  ZMemoryFile memory;
  std::string reason;
  if (input.read && !memory.Create(input.bytes, &reason)) {
    std::cerr << "tavrel: cannot load " << input.name << ": " << reason << '\n';
    return false;
  }
  const ZText& path = input.read ? memory.widePath() : input.widePath;
  if (table.Load(path.c_str())) return true;
  std::cerr << "tavrel: cannot load " << input.name << ": "
            << WhyRefused(path, NInspect::SeparatorOf(input.separatorId), logging.messageSeen()) << '\n';
  return false;
}

void NoteDroppedText(const ZInput& input, const NInspect::ZSurvey& survey) {
  if (!input.read) return;
  uint64_t places = survey.lostPlaces;
  if (!survey.lossCounted) {
    // Only the whole text tells: a NUL, a record wider than the first.
    const std::vector<ZFinding> findings = CheckBytes(input.bytes, input.separatorId);
    places = static_cast<uint64_t>(std::count_if(findings.begin(), findings.end(), LosesText));
  }
  if (places == 0) return;
  std::cerr << "tavrel: the Load of " << input.name << " dropped text in " << places
            << (places == 1 ? " place" : " places") << "; `"
            << CheckCommandLine(input.argument, input.separatorId) << "` shows where\n";
}

}  // namespace NTool
