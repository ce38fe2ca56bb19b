// Why a save failed, as the file layer saw it, and which way it wrote the
// file: what a tool tells a person instead of guessing from the file system
// afterwards.

#ifndef TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_
#define TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_

#include <cstdint>

#include "platform/File/FileName.h"

namespace NFile {

// The step of a save that failed.
enum class ZSaveFailure {
  kNone,         // saved
  kNoFileName,   // the path is empty or names no file (an unpaired surrogate)
  kNotCreated,   // no new file could be created beside the old one (a missing directory, a full disk)
  kNotOpened,    // the file to write in place did not open (a directory, no permission, a FIFO without a
                 // reader, another program holding it against writing)
  kWriteFailed,  // a write took fewer bytes than asked (a full disk, a device that takes none)
  kSyncFailed,   // the bytes written could not be made durable
  kCloseFailed,  // closing the file failed, where a file system may report a full disk
  kNotMoved,     // the new file could not be renamed over the old one
  kNotCopied,    // the new file, to be copied into the old one in place, could not be read back
};

// How the bytes reached the file.
enum class ZSaveWay {
  kNone,           // none was taken: the path names no file
  kReplaced,       // a new file, written beside it, took its name in one step
  kInPlace,        // written in place: a FIFO, a device, a file with several names, a directory that
                   // takes no new file
  kCopiedInPlace,  // another program held the file open without letting it be renamed over: written
                   // in place from the new file, which was then removed
};

// What a save did: the failure, and the system's error number (errno) from
// the failed call where it set one, else 0; the bytes written to the file
// before it ended, whether or not they were kept; which way they were
// written (on a failure, were being written). When writing in place from the new file failed after the old
// file was opened, `kept` names the new file, left holding every byte; else it is empty.
struct ZSaveOutcome {
  ZSaveFailure failure = ZSaveFailure::kNone;
  int error = 0;
  uint64_t bytes = 0;
  ZSaveWay way = ZSaveWay::kNone;
  ZFileName kept;
};

// The outcome of a save that failed at `failure` with the error number `error`.
inline ZSaveOutcome SaveFailed(ZSaveFailure failure, int error) {
  ZSaveOutcome outcome;
  outcome.failure = failure;
  outcome.error = error;
  return outcome;
}

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_SAVEOUTCOME_H_
