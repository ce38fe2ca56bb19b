// The file layer: files named by UTF-16 paths, opened without waiting for a
// peer and read through std::streambuf, and saved whole.

#ifndef TAVREL_PLATFORM_FILE_FILE_H_
#define TAVREL_PLATFORM_FILE_FILE_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/File/FileName.h"
#include "platform/File/SaveOutcome.h"

namespace NFile {

class ZSystem;

// What an open file is, as far as reading it goes: a directory cannot be
// read, and a character device (a terminal, /dev/zero, NUL) may never end.
enum class ZFileKind { kRegular, kDirectory, kCharacterDevice, kOther };

// What the system says of an open file: its kind, and a regular file's size
// (0 for any other).
struct ZFileStatus {
  ZFileKind kind;
  size_t size;
};

// The operating system's own file calls.
ZSystem& RealSystem();

// Puts into the stream it is given the bytes of a file.
typedef std::function<void(std::ostream* out)> ZWriteBytes;

// Writes the file at `path` with the bytes `write` puts into a stream, through
// `system`. True when every byte reached the file and nothing failed after.
//
// A regular file with no other name (no hard link), or a name no file has
// yet, is replaced whole: the bytes go to a new file in the same directory,
// which is made durable, given the old file's access, and renamed over the
// old one in one step. On any failure, an exception from `write` included, it
// is removed and the old file is left as it was. At the end of symbolic
// links, the file there is replaced and the links stay. The new file's name is
// "." NAME "." twelve lower-case letters or digits ".tmp", NAME the old name
// (its first 200 bytes, UTF-16 units on Windows, when longer): a process that
// dies midway can leave it behind, and a host may remove it.
//
// When the rename is refused because another program holds the old file open
// without sharing its deletion (Windows: any reader through the C runtime),
// it is tried again for about a second; then the old file is opened, emptied
// and written in place from the new one, made durable, and the new one
// removed. Should that copy fail once the old file is open, the new file
// stays, holding every byte, and the outcome names it. A holder that refuses
// writing too fails the save with the old file as it was.
//
// Anything else is opened, emptied and written in place, and not made
// durable, so a failure leaves what was written by then: a FIFO (one without
// a reader fails at once), a device, a file with several names (each keeps
// seeing the same file), and a file in a directory where the process may not
// create one. A file that opening for writing refuses (read-only) is refused.
//
// With `outcome`, stores there which step failed and the system's error
// number for it, the bytes written, which way, and any new file kept.
bool SaveFile(const ZText& path, const ZWriteBytes& write, ZSystem& system = RealSystem(),
              ZSaveOutcome* outcome = nullptr);

// An open file as a stream buffer, for std::istream and std::ostream. Opening
// never waits for a peer; reads and writes then wait as on any file. A read
// error throws from underflow, which a stream turns into badbit; a failed
// write is a short write, which a stream turns into badbit as well.
class ZFile : public std::streambuf {
 public:
  // Bytes a reader may always put back (unget) after reading them, so that it
  // can look at the first bytes of a pipe, which cannot seek, and step back.
  static constexpr size_t kPutBackBytes = 4;

  // The file at `path` open for reading through `system`; null when it
  // cannot be opened. One that another program holds against reading (a
  // sharing violation on Windows) is tried again for about a second. A FIFO
  // without a writer opens at once and reads as empty; where a directory
  // opens, reading it fails.
  static std::unique_ptr<ZFile> OpenForReading(const ZText& path, ZSystem& system = RealSystem());

  ZFile(const ZFile&) = delete;
  ZFile& operator=(const ZFile&) = delete;
  // Closes the file unless Close has, without a report.
  ~ZFile() override;

  // The size of a regular file when it was opened, 0 for anything else (a
  // pipe, a device): a hint for buffers, since reading goes on to the end.
  size_t SizeHint() const { return mStatus.size; }
  // What the file was when it was opened.
  ZFileKind Kind() const { return mStatus.kind; }
  // The system's error number (errno) of the last read that failed; 0 before any.
  int ReadError() const { return mReadError; }

  // Closes the file. Returns false when a write failed or the close did (a
  // file system may report a full disk only then). Call it once.
  bool Close();

 protected:
  // Refills the read buffer, keeping the last kPutBackBytes handed out.
  int_type underflow() override;
  // Hands out `count` bytes; large reads go straight into `bytes`.
  std::streamsize xsgetn(char* bytes, std::streamsize count) override;
  // Writes one byte; there is no write buffer.
  int_type overflow(int_type byte) override;
  // Writes `count` bytes, all of them unless a write fails.
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;

 private:
  friend bool SaveFile(const ZText&, const ZWriteBytes&, ZSystem&, ZSaveOutcome*);

  // Reads go through a buffer of this size; larger ones go straight to the reader.
  static constexpr size_t kReadBufferBytes = size_t(1) << 16;

  // `descriptor` open for writing, or for reading with `readBuffer`, of
  // kReadBufferBytes, which reading needs.
  ZFile(ZSystem* system, int descriptor, std::unique_ptr<char[]> readBuffer = nullptr);

  // The file `name` open for reading, as OpenForReading says.
  static std::unique_ptr<ZFile> OpenNamedForReading(ZSystem& system, const ZFileName& name);

  // Empties the file `to` and writes into it in place the bytes of the file
  // `from`, then makes them durable. Returns the step that failed: kNotOpened
  // when `to` did not open, kNotCopied when `from` could not be read, else
  // as WriteAndClose.
  static ZSaveOutcome CopyInPlace(ZSystem& system, const ZFileName& from, const ZFileName& to);

  // Writes to the file the bytes `write` puts into a stream, makes them
  // durable when `durable`, and closes it. Returns the step that failed (the
  // first), with its error number, and the bytes written.
  ZSaveOutcome WriteAndClose(const ZWriteBytes& write, bool durable);

  // Reads at most `count` bytes into `bytes`; 0 at the end. Throws on a read error.
  size_t ReadSome(char* bytes, size_t count);

  // Leaves in the read buffer only the last kPutBackBytes handed out: those
  // before the read position, then the `count` bytes at `handedOut`, handed
  // out past the buffer.
  void KeepForPutBack(const char* handedOut, size_t count);

  ZSystem* mSystem;
  int mDescriptor;  // -1 once closed
  ZFileStatus mStatus;
  bool mWriteFailed;
  int mWriteError;                      // errno of the write that failed, 0 when none or it set none
  int mReadError;                       // errno of the last read that failed
  uint64_t mWritten;                    // bytes written
  std::unique_ptr<char[]> mReadBuffer;  // null for a file open for writing
};

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_FILE_H_
