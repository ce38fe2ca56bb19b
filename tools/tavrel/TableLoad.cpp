#include "TableLoad.h"

#include <Tallis/Logging.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

#include "Check.h"
#include "Diagnosis.h"
#include "Failure.h"
#include "LargeTable.h"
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

// The most the pipe to Load holds: the writer runs ahead of Load by this
// much, switching turns with it seldom.
const int kPipeBytes = 1 << 20;

// Hands bytes already read to Load through a pipe, which Load opens by its
// path in /proc/self/fd and reads to its end as any pipe, while a thread
// writes the bytes into it, telling `progress` (when given) how far Load
// has read. Nothing of it is on a disk, or outlives the process.
class ZPipeToLoad {
 public:
  ZPipeToLoad(std::string_view bytes, ZProgressLine* progress) : mBytes(bytes), mProgress(progress) {}
  // Waits for the writer, which a Load that stopped reading early leaves
  // when the reading end closes.
  ~ZPipeToLoad() {
    if (mReadEnd >= 0) close(mReadEnd);
    if (mWriter.joinable()) mWriter.join();
  }
  ZPipeToLoad(const ZPipeToLoad&) = delete;
  ZPipeToLoad& operator=(const ZPipeToLoad&) = delete;

  // Opens the pipe and starts writing. Returns false with the system's
  // reason in `reason` when it cannot.
  bool Start(std::string* reason) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      *reason = std::string("it cannot be handed to the library: ") + std::strerror(errno);
      return false;
    }
    mReadEnd = ends[0];
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
    mWriter = std::thread(&ZPipeToLoad::Write, this, ends[1]);
    NInspect::Utf16FromUtf8("/proc/self/fd/" + std::to_string(mReadEnd), &mWidePath);
    return true;
  }

  const ZText& widePath() const { return mWidePath; }

 private:
  void Write(int writeEnd) {
    for (size_t written = 0; written < mBytes.size();) {
      const ssize_t count =
          write(writeEnd, mBytes.data() + written, std::min<size_t>(mBytes.size() - written, kPipeBytes));
      if (count < 0 && errno == EINTR) continue;
      // No reader left: the Load has ended.
      if (count <= 0) break;
      written += static_cast<size_t>(count);
      if (mProgress != nullptr) mProgress->Update(written, mBytes.size());
    }
    close(writeEnd);
  }

  const std::string_view mBytes;
  ZProgressLine* const mProgress;
  int mReadEnd = -1;
  std::thread mWriter;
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
  const ZChar separator = NInspect::SeparatorOf(input.separatorId);
  std::string reason;
  if (!input.read) {
    if (table.Load(input.widePath.c_str())) return true;
    reason = WhyRefused(input.widePath, separator, logging.messageSeen());
  } else {
    bool loaded = false;
    {
      ZProgressLine progress(input.name);
      ZPipeToLoad pipe(input.bytes, &progress);
      if (!pipe.Start(&reason)) {
        SayCannot("load", input.name, reason);
        return false;
      }
      loaded = table.Load(pipe.widePath().c_str());
    }
    if (loaded) return true;
    // The library's message says why; else, the pipe having been read, the
    // bytes go to the library once more to tell.
    ZPipeToLoad again(input.bytes, nullptr);
    if (logging.messageSeen()) {
      reason = WhyRefusedLogged();
    } else if (again.Start(&reason)) {
      reason = WhyRefused(again.widePath(), separator, false);
    }
  }
  SayCannot("load", input.name, reason);
  return false;
}

void NoteDroppedText(const ZInput& input, const NInspect::ZSurvey& survey) {
  if (!input.read) return;
  uint64_t places = survey.lostPlaces;
  if (!survey.lossCounted) {
    // Only the whole text tells: a NUL, a record wider than the first.
    const std::vector<ZFinding> findings = CheckBytes(std::string(input.bytes), input.separatorId);
    places = static_cast<uint64_t>(std::count_if(findings.begin(), findings.end(), LosesText));
  }
  if (places == 0) return;
  std::cerr << "tavrel: the Load of " << input.name << " dropped text in " << places
            << (places == 1 ? " place" : " places") << "; `"
            << CheckCommandLine(input.argument, input.separatorId) << "` shows where\n";
}

}  // namespace NTool
