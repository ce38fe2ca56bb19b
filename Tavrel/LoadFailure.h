// Why a Load built no table or stopped, as the reading and split saw it:
// ZCSVTable::Load answers only true or false, and a tool tells a person which.

#ifndef TAVREL_TAVREL_LOADFAILURE_H_
#define TAVREL_TAVREL_LOADFAILURE_H_

#include <cstdint>

namespace NLoadFailure {

enum class ZLoadFailure {
  kNone,             // the table was loaded
  kNoFileName,       // the path is null, empty or names no file (an unpaired surrogate)
  kNotOpened,        // the file did not open (missing, no permission)
  kDirectory,        // refused: a directory cannot be read
  kCharacterDevice,  // refused: a terminal or /dev/zero may never end
  kReadError,        // reading failed before the end
  kNotDecoded,       // the text could not be converted to UTF-16
  kNoText,           // the file holds no text (empty, or a byte-order mark alone)
  kMatcherGaveUp,    // the regular-expression library would give up on the text
  kWiderRecord,      // a record wider than the first: the table stops in its row
  kTableTooLarge,    // the table would take more memory than the process can obtain
};

// A Load's failure; with it the system's error number (errno) for kNotOpened
// and kReadError where the system set one, else 0, and for kWiderRecord the
// row (from 0) of the wider record, the table's last.
struct ZLoadOutcome {
  ZLoadFailure failure = ZLoadFailure::kNone;
  int error = 0;
  uint64_t row = 0;
};

}  // namespace NLoadFailure

#endif  // TAVREL_TAVREL_LOADFAILURE_H_
