#include "Diagnosis.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "Text.h"

namespace NTool {
namespace {

using NInspect::ZLoadFailure;
using NInspect::ZSaveFailure;

const char kLibraryRefused[] = "the library refused it (see its message above)";
const char kNoText[] = "it holds no text (it is empty, or holds nothing but a byte-order mark)";

// The system's reason for `error`, or `otherwise` where it set none.
std::string SystemReason(int error, const char* otherwise) {
  return error != 0 ? std::strerror(error) : otherwise;
}

std::string WiderRecord(uint64_t row, uint64_t columns) {
  return "row " + std::to_string(row) + " has more fields than the first row, which has " +
         std::to_string(columns);
}

// Why the file did not open: the system's reason alone where there is no
// such file, else that it exists but cannot be read.
std::string WhyNotOpened(int error) {
  if (error == ENOENT || error == ENOTDIR) return std::strerror(error);
  return "it cannot be read: " + SystemReason(error, "it did not open");
}

// Why a save failed, from the failed step alone.
std::string WhyStepFailed(const NInspect::ZSaveOutcome& outcome) {
  if (outcome.error == EISDIR) return "it is a directory";
  // Opening a FIFO to write without waiting fails so when no one reads it.
  if (outcome.failure == ZSaveFailure::kNotOpened && outcome.error == ENXIO)
    return "it is a FIFO that no one reads";
  // The file layer's word for a file another program holds open (Windows).
  if (outcome.error == EBUSY) return "another program holds it open and does not let it be written";
  return SystemReason(outcome.error, outcome.failure == ZSaveFailure::kNoFileName
                                         ? "the name names no file"
                                         : "it could not be written in full");
}

}  // namespace

std::string WhyRefused(const ZText& widePath, ZChar separator, bool libraryComplained) {
  NInspect::ZTableMeasure measure{};
  const NInspect::ZLoadOutcome outcome = NInspect::MeasureLoad(widePath, separator, &measure);
  switch (outcome.failure) {
    case ZLoadFailure::kNoFileName:
      return std::strerror(ENOENT);
    case ZLoadFailure::kNotOpened:
      return WhyNotOpened(outcome.error);
    case ZLoadFailure::kDirectory:
      return "it is a directory";
    default:
      break;
  }
  if (libraryComplained) return WhyRefusedLogged();
  switch (outcome.failure) {
    case ZLoadFailure::kWiderRecord:
      return WiderRecord(outcome.row, measure.columns);
    case ZLoadFailure::kNoText:
      return kNoText;
    case ZLoadFailure::kCharacterDevice:
      return "it is a character device, which may never end";
    case ZLoadFailure::kReadError:
      return "it cannot be read: " + SystemReason(outcome.error, "a read failed before its end");
    case ZLoadFailure::kNotDecoded:
      return "its text could not be converted to UTF-16";
    case ZLoadFailure::kMatcherGaveUp:
      return "the regular-expression library gives up on it";
    case ZLoadFailure::kTableTooLarge:
      return "its table takes more memory than this process can obtain";
    default:
      return "the library refused it";
  }
}

std::string WhyRefusedLogged() { return kLibraryRefused; }

std::string WhyNotSaved(const NInspect::ZSaveOutcome& outcome) {
  // A copy in place that failed part way: the new file beside it holds the table.
  if (!outcome.kept.empty())
    return WhyStepFailed(outcome) + "; the whole table is kept in " + Shown(outcome.kept);
  return WhyStepFailed(outcome);
}

// A directory would otherwise be taken for the stem of a name: Save writes
// "DIR/.csv" for "DIR/" and "DIR.csv" beside DIR; an empty name would write
// ".csv".
std::string WhyNotAFileName(const std::string& output, const ZText& wideOutput) {
  if (output.empty()) return "the name is empty; name the file to write";
  if (output.back() == '/') return "a name ending in '/' names a directory; name the file to write";
  struct stat status;
  if (stat(output.c_str(), &status) != 0) return std::string();
  if (S_ISDIR(status.st_mode)) return "it is a directory; name the file to write";
  // A device or a FIFO is not written at all: Save appends ".csv" to its name.
  const ZText saved = NInspect::SavedName(wideOutput);
  if (!S_ISREG(status.st_mode) && saved != wideOutput) {
    return "Save would write " + Shown(NInspect::Utf8Of(saved.data(), saved.size())) +
           " instead, since the name does not end in .csv";
  }
  return std::string();
}

}  // namespace NTool
