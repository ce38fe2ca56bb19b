// Why a save failed, as the file layer saw it: what a tool tells a person
// instead of guessing from the file system afterwards.

#ifndef TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_
#define TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_

#include <cstdint>

namespace NFile {

// The step of a save that failed.
enum class ZSaveFailure {
  kNone,         // saved
  kNoFileName,   // the path is empty or names no file (an unpaired surrogate)
  kNotCreated,   // no new file could be created beside the old one (a missing directory, a full disk)
  kNotOpened,    // the file to write in place did not open (a directory, no permission, a FIFO without a
                 // reader)
  kWriteFailed,  // a write took fewer bytes than asked (a full disk, a device that takes none)
  kSyncFailed,   // the bytes written could not be made durable
  kCloseFailed,  // closing the file failed, where a file system may report a full disk
  kNotMoved,     // the new file could not be renamed over the old one
};

// What a save did: the failure, and the system's error number (errno) from
// the failed call where it set one, else 0; the bytes written to the file
// before it ended, whether or not they were kept.
struct ZSaveOutcome {
  ZSaveFailure failure = ZSaveFailure::kNone;
  int error = 0;
  uint64_t bytes = 0;
};

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_
