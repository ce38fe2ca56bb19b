#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Diagnosis.h"
#include "Failure.h"
#include "Text.h"

namespace NTool {
namespace {

// Save writes ";" whatever the table's separator.
const int kSavedSeparatorId = 1;

// A file of its own in the temporary directory ($TMPDIR, else /tmp), removed
// when this goes away.
class ZTemporaryFile {
 public:
  ZTemporaryFile() = default;
  ~ZTemporaryFile() {
    if (mDescriptor < 0) return;
    close(mDescriptor);
    unlink(mPath.c_str());
  }
  ZTemporaryFile(const ZTemporaryFile&) = delete;
  ZTemporaryFile& operator=(const ZTemporaryFile&) = delete;

  // Creates the file, empty, its name ending in `suffix`. Returns false with
  // the system's reason in `reason` when it cannot.
  bool Create(const char* suffix, std::string* reason) {
    const char* directory = std::getenv("TMPDIR");
    std::string name = std::string(directory && *directory ? directory : "/tmp") + "/tavrel-XXXXXX" + suffix;
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int descriptor = mkstemps(buffer.data(), static_cast<int>(std::strlen(suffix)));
    if (descriptor < 0) {
      *reason = std::string("a temporary file cannot be made: ") + std::strerror(errno);
      return false;
    }
    mDescriptor = descriptor;
    mPath = buffer.data();
    return true;
  }

  // The file's name; empty before Create.
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
  int mDescriptor = -1;
};

// The file convert writes, named as its messages name it, and as check
// would be told to look at it.
struct ZSavedFile {
  std::string argument;  // as the command line gives it: a path, or "-"
  std::string name;      // as messages name it
  std::string path;      // where the table is saved
  ZText widePath;        // `path` in UTF-16
  ZTemporaryFile copy;   // behind `path` for standard output
};

// Whether two tables hold the same cells; `row` and `column` get the first
// cell that differs, or the first that one table has and the other lacks.
bool SameCells(ZCSVTable& a, ZCSVTable& b, uint32_t* row, uint32_t* column) {
  for (*row = 0; *row < std::max(a.MaxRows(), b.MaxRows()); ++*row) {
    for (*column = 0; *column < std::max(a.MaxColumns(), b.MaxColumns()); ++*column) {
      const bool inA = *row < a.MaxRows() && *column < a.MaxColumns();
      const bool inB = *row < b.MaxRows() && *column < b.MaxColumns();
      if (inA != inB) return false;
      if (inA &&
          std::char_traits<ZChar>::compare(a.Get(*row, *column), b.Get(*row, *column),
                                           std::char_traits<ZChar>::length(a.Get(*row, *column)) + 1) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Ends the warning that `saved` does not load back: where a Load of it loses
// text, the way check would say it, else the first cell that differs.
void SayWhereNotReadBack(const ZSavedFile& saved, uint32_t row, uint32_t column) {
  const auto findings = CheckLoadedFile(saved.path, saved.widePath, kSavedSeparatorId);
  const auto first = findings ? std::find_if(findings->begin(), findings->end(), LosesText)
                              : std::vector<ZFinding>::const_iterator();
  if (!findings || first == findings->end()) {
    std::cerr << "row " << row << ", column " << column << " of the table reads back differently\n";
    return;
  }
  std::ostringstream where;
  PrintFindings(saved.name, std::vector<ZFinding>{*first}, where);
  std::cerr << "at " << where.str();
  const auto places = std::count_if(findings->begin(), findings->end(), LosesText);
  if (places > 1) {
    std::cerr << "tavrel: " << places << " places in all; `"
              << CheckCommandLine(saved.argument, kSavedSeparatorId) << "` shows them\n";
  }
}

// Once convert has saved: warns on standard error when a Load of the saved
// file would not give the table back, and says where (the exit status stays
// 0). Only a regular file is read back: what went into a FIFO belongs to its
// reader.
void WarnUnlessReadsBack(ZCSVTable& table, const ZSavedFile& saved) {
  if (!IsRegularFile(saved.path)) return;
  ZCSVTable back;
  back.SetSeparator(kSavedSeparatorId);
  uint32_t row = 0;
  uint32_t column = 0;
  if (back.Load(saved.widePath.c_str()) && SameCells(table, back, &row, &column)) return;
  std::cerr << "tavrel: warning: " << saved.name << " will not load back as the table it holds: ";
  SayWhereNotReadBack(saved, row, column);
}

// Saves the loaded `table` under the request's output name, as Save does,
// and says where, or why it could not.
int SaveToFile(ZCSVTable& table, const ZRequest& request, std::ostream& out) {
  ZSavedFile saved;
  saved.widePath = NInspect::SavedName(request.wideOutput);
  saved.argument = saved.path = NInspect::Utf8Of(saved.widePath.data(), saved.widePath.size());
  saved.name = Shown(saved.path);
  const NInspect::ZSaveOutcome outcome = NInspect::SaveTable(NInspect::CellsOf(table), request.wideOutput);
  if (outcome.failure != NInspect::ZSaveFailure::kNone) {
    SayCannot("write", saved.name, WhyNotSaved(outcome));
    return kTrouble;
  }
  out << saved.name << ": " << table.MaxRows() << " rows, " << table.MaxColumns() << " columns\n";
  // Windows: another program held the file, so Save wrote it in place rather than replacing it.
  if (outcome.way == NInspect::ZSaveWay::kCopiedInPlace) {
    std::cerr << "tavrel: " << saved.name
              << ": another program holds it open: written in place, not replaced\n";
  }
  WarnUnlessReadsBack(table, saved);
  return kSuccess;
}

// Saves the loaded `table` to a temporary file, as Save does, and writes
// that file's bytes to `out`, standard output.
int SaveToStandardOutput(ZCSVTable& table, std::ostream& out) {
  ZSavedFile saved;
  saved.argument = kStandardStream;
  saved.name = "standard output";
  std::string reason;
  // The name ends in .csv, so that Save writes this very file.
  if (!saved.copy.Create(".csv", &reason)) {
    SayCannot("write", saved.name, reason);
    return kTrouble;
  }
  saved.path = saved.copy.path();
  NInspect::Utf16FromUtf8(saved.path, &saved.widePath);
  const NInspect::ZSaveOutcome outcome = NInspect::SaveTable(NInspect::CellsOf(table), saved.widePath);
  if (outcome.failure != NInspect::ZSaveFailure::kNone) {
    SayCannot("write", saved.name, "its temporary copy cannot be written: " + WhyNotSaved(outcome));
    return kTrouble;
  }
  std::ifstream bytes(saved.path, std::ios::binary);
  if (!bytes) {
    SayCannot("write", saved.name, std::string("its temporary copy cannot be read: ") + std::strerror(errno));
    return kTrouble;
  }
  out << bytes.rdbuf();
  WarnUnlessReadsBack(table, saved);
  return kSuccess;
}

}  // namespace

int Convert(const ZRequest& request, const ZInput& input, const ZLoggingToStandardError& logging,
            std::ostream& out) {
  if (!AcceptTableSize(input, SurveyInput(input), request.force)) return kTrouble;
  ZCSVTable table;
  if (!LoadTable(input, logging, table)) return kTrouble;
  return request.output == kStandardStream ? SaveToStandardOutput(table, out)
                                           : SaveToFile(table, request, out);
}

}  // namespace NTool
