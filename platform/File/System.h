// The operating system's file calls the file layer is made of, behind one
// interface: the real ones in SystemPosix.cpp and SystemWindows.cpp, and in
// tests a wrapper that makes chosen calls fail.

#ifndef TAVREL_PLATFORM_FILE_SYSTEM_H_
#define TAVREL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>

#include "platform/File/File.h"

namespace NFile {

// How SaveFile writes to a name, and the file it writes.
struct ZTarget {
  enum ZWay {
    kCreate,   // no file has the name yet: a new file takes it
    kReplace,  // a regular file with no other name, that the process may write: replaced whole
    kInPlace,  // anything else: opened and written in place
  };
  ZWay way;
  // For kCreate and kReplace, the name at the end of any symbolic links: the
  // name the new file takes. Empty for kInPlace.
  ZFileName name;
};

// Why CreateNew created no file.
enum class ZNotCreated {
  kNameTaken,  // a file of that name exists: another name may do
  kRefused,    // the directory takes no new file from this process
  kFailed,     // anything else (a missing directory, a full disk)
};

// A call refused because another program holds the file open in a way that
// forbids it (a sharing violation on Windows, or a rename over a file whose
// holder did not share its deletion) fails with errno EBUSY: the file layer
// tries it again a little later. Other failures leave the system's errno.
class ZSystem {
 public:
  virtual ~ZSystem() = default;

  // Opens `name` for reading without waiting for a writer, then makes reads
  // wait for data again. Returns the descriptor, or -1.
  virtual int OpenForReading(const ZFileName& name) = 0;
  // Opens `name` for writing, created or emptied, without waiting for a
  // reader (a FIFO without one fails), then makes writes wait again. Returns
  // the descriptor, or -1.
  virtual int OpenForWriting(const ZFileName& name) = 0;

  // How SaveFile is to write to `name`. A file the process may not write, one
  // that opening for writing refuses (read-only), is to be written in place,
  // so that opening it fails there.
  virtual ZTarget FindTarget(const ZFileName& name) = 0;
  // Creates the file `name`, which must not exist, for writing; its
  // descriptor is not inherited by child processes. With `accessOf`, it gets
  // that file's access (its permissions, and its owner and group where the
  // process may give them); without, the access of any new file. Returns the
  // descriptor, or -1 with the reason in `why`.
  virtual int CreateNew(const ZFileName& name, const ZFileName* accessOf, ZNotCreated* why) = 0;
  // Puts the file `from` in place of `to` in one step, durably once it
  // returns where the system can tell: afterwards `to` is the file `from`
  // was, and before, the file `to` was. False, with both as they were, when
  // the system refuses.
  virtual bool MoveOver(const ZFileName& from, const ZFileName& to) = 0;
  // Removes the file `name`; false when the system refuses.
  virtual bool Remove(const ZFileName& name) = 0;

  // Reads at most `count` bytes into `bytes`, retrying an interrupted call.
  // Returns the number read (fewer from a pipe), 0 at the end, -1 on an error.
  virtual std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) = 0;
  // Writes at most `count` bytes of `bytes`, retrying an interrupted call.
  // Returns the number written, -1 on an error.
  virtual std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) = 0;
  // Makes what was written to `descriptor` durable: on the disk, not only in
  // the system's cache. False when the system reports a failure.
  virtual bool Sync(int descriptor) = 0;
  // Closes `descriptor`; false when the system reports a failure.
  virtual bool Close(int descriptor) = 0;

  // What is open at `descriptor`; kOther with size 0 when the system cannot say.
  virtual ZFileStatus Status(int descriptor) = 0;

  // Waits `milliseconds` before a call that failed with EBUSY is tried again.
  virtual void Pause(unsigned milliseconds) = 0;
};

// Where the last component of `name` starts: after its last directory
// separator, 0 when it has none. What comes before names the directory,
// separator included.
size_t BaseNameStart(const ZFileName& name);

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_SYSTEM_H_
