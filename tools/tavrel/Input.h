// The files the tavrel tool reads, as its command line names them: a path,
// or `-` for standard input. Each is opened once and read once: a regular
// file mapped into memory, anything else read to its end; every command
// takes all it needs from those bytes. With --separator auto, the separator
// each is split at is found in them.

#ifndef TAVREL_TOOLS_TAVREL_INPUT_H_
#define TAVREL_TOOLS_TAVREL_INPUT_H_

#include <Tavrel/Tavrel.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "Separators.h"

namespace NTool {

// The name that stands for standard input (and for convert's standard
// output) on the command line.
const char kStandardStream[] = "-";

// What messages call standard input.
const char kStandardInputName[] = "standard input";

// Whether `path` names a regular file, symbolic links followed.
bool IsRegularFile(const std::string& path);

// The progress of reading a file, shown on standard error when it is a
// terminal and the reading has gone on for about a second: one line, drawn
// again as the bytes come, and erased when this goes away.
class ZProgressLine {
 public:
  explicit ZProgressLine(const std::string& name);
  ~ZProgressLine();
  ZProgressLine(const ZProgressLine&) = delete;
  ZProgressLine& operator=(const ZProgressLine&) = delete;

  // `read` bytes of `size` (0 where the file has no size, as a pipe).
  void Update(uint64_t read, uint64_t size);

 private:
  const std::string mName;
  const bool mTerminal;
  const std::chrono::steady_clock::time_point mStart;
  std::chrono::steady_clock::time_point mDrawnAt;
  bool mDrawn = false;
};

// A regular file's bytes mapped into memory, read-only, for as long as this
// lives.
class ZMappedFile {
 public:
  ZMappedFile() = default;
  ~ZMappedFile();
  ZMappedFile(const ZMappedFile&) = delete;
  ZMappedFile& operator=(const ZMappedFile&) = delete;

  // Maps the regular file open at `descriptor`, which stays the caller's.
  // False, errno set, when it cannot.
  bool Map(int descriptor);

  std::string_view bytes() const { return mBytes; }

 private:
  std::string_view mBytes;
};

// A file a command reads.
struct ZInput {
  std::string argument;    // as the command line gives it: a path, or "-"
  std::string name;        // as messages name it: the path as Shown, or "standard input"
  ZText widePath;          // the path in UTF-16; empty for standard input
  int separatorId = 0;     // the separator to split it at, never kAutoSeparator
  bool read = false;       // `bytes` holds all the file holds
  std::string_view bytes;  // `mapped`'s, or `kept`
  ZMappedFile mapped;      // a regular file
  std::string kept;        // what was read of anything else
  std::string whyNotRead;  // where it was not read: why, in the words of a message
};

// Fills `input` for the command line's `argument` and `separatorId`, its
// name first, so that an exception can name it: checks that the name is
// UTF-8, reads the file to its end as Load opens it (on a terminal showing
// how far it is once that takes a second), and with kAutoSeparator finds the
// separator and says which on standard error. A path that cannot be read is
// left to the command, which says why (`whyNotRead`) at the default
// separator. Returns false, having said why on standard error in the words
// of `verb` ("load", "check"), when the file cannot be used: standard input
// that could not be read, a name that is not UTF-8, no separator found.
bool OpenInput(const std::string& argument, int separatorId, const char* verb, ZInput* input);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_INPUT_H_
