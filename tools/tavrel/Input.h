// The files the tavrel tool reads, as its command line names them: a path,
// or `-` for standard input, which is copied to a temporary file first so
// that it can be measured and read again like any regular file; and the
// separator each is split at, found in the file with --separator auto.

#ifndef TAVREL_TOOLS_TAVREL_INPUT_H_
#define TAVREL_TOOLS_TAVREL_INPUT_H_

#include <Tavrel/Tavrel.h>

#include <string>

#include "Separators.h"

namespace NTool {

// The name that stands for standard input (and for convert's standard
// output) on the command line.
const char kStandardStream[] = "-";

// Whether `path` names a regular file, symbolic links followed.
bool IsRegularFile(const std::string& path);

// Whether `path` names a FIFO, which gives what it holds to one read only.
bool ReadsOnce(const std::string& path);

// A file of its own in the temporary directory ($TMPDIR, else /tmp), removed
// when this goes away.
class ZTemporaryFile {
 public:
  ZTemporaryFile() = default;
  ~ZTemporaryFile();
  ZTemporaryFile(const ZTemporaryFile&) = delete;
  ZTemporaryFile& operator=(const ZTemporaryFile&) = delete;

  // Creates the file, empty, its name ending in `suffix`. Returns false with
  // the system's reason in `reason` when it cannot.
  bool Create(const char* suffix, std::string* reason);

  // Copies what the descriptor `from` reads, to its end, into the file, which
  // must have been created. Returns false with the reason in `reason` when a
  // read or a write fails.
  bool CopyFrom(int from, std::string* reason);

  // Writes `bytes` into the file, which must have been created. Returns
  // false with the system's reason in `reason` when it cannot.
  bool Write(const std::string& bytes, std::string* reason);

  // The file's name; empty before Create.
  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
  int mDescriptor = -1;
};

// What messages call standard input.
const char kStandardInputName[] = "standard input";

// A file a command reads.
struct ZInput {
  std::string argument;  // as the command line gives it: a path, or "-"
  std::string name;      // as messages name it: the path as Shown, or "standard input"
  std::string path;      // what is read: the path, or a temporary copy
  ZText widePath;        // `path` in UTF-16
  int separatorId = 0;   // the separator to split it at, never kAutoSeparator
  ZTemporaryFile copy;   // behind `path`: standard input, or a FIFO read to find its separator
};

// Fills `input` for the command line's `argument` and `separatorId`, its
// name first, so that an exception can name it: copies
// standard input, checks that the name is UTF-8, and with kAutoSeparator
// finds the separator and says which on standard error. A file that cannot
// be read is left to the command, which says why at the default separator.
// Returns false, having said why on standard error in the words of `verb`
// ("load", "check"), when the file cannot be used: standard input that could
// not be copied, a name that is not UTF-8, no separator found.
bool OpenInput(const std::string& argument, int separatorId, const char* verb, ZInput* input);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_INPUT_H_
