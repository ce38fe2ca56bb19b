// The file layer: files named by UTF-16 paths, opened without waiting for a
// peer and read or written through std::streambuf.

#ifndef TAVREL_PLATFORM_FILE_FILE_H_
#define TAVREL_PLATFORM_FILE_FILE_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <ios>
#include <memory>
#include <streambuf>
#include <string>

namespace NFile {

#if defined(_WIN32)
typedef std::wstring ZFileName;  // the wide path itself
#else
typedef std::string ZFileName;  // UTF-8
#endif

// Stores in `name` the platform's name for `path`: the wide path itself on
// Windows, its UTF-8 encoding elsewhere. Returns false, `name` then
// holding anything, when a UTF-8 name is wanted and `path` is not well-formed
// UTF-16 (an unpaired surrogate), so it names no file.
bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name);

// An open file as a stream buffer, for std::istream and std::ostream. Opening
// never waits for a peer; reads and writes then wait as on any file. A read
// error throws from underflow, which a stream turns into badbit; a failed
// write is a short write, which a stream turns into badbit as well.
class ZFile : public std::streambuf {
 public:
  // Bytes a reader may always put back (unget) after reading them, so that it
  // can look at the first bytes of a pipe, which cannot seek, and step back.
  static constexpr size_t kPutBackBytes = 4;

  // The file at `path` open for reading; null when it cannot be opened. A
  // FIFO without a writer opens at once and reads as empty; where a
  // directory opens, reading it fails.
  static std::unique_ptr<ZFile> OpenForReading(const std::basic_string<ZChar>& path);
  // The file at `path` open for writing, created or emptied; null when it
  // cannot be opened, among them a directory and a FIFO without a reader.
  static std::unique_ptr<ZFile> OpenForWriting(const std::basic_string<ZChar>& path);

  ZFile(const ZFile&) = delete;
  ZFile& operator=(const ZFile&) = delete;
  // Closes the file unless Close has, without a report.
  ~ZFile() override;

  // The size of a regular file when it was opened, 0 for anything else (a
  // pipe, a device): a hint for buffers, since reading goes on to the end.
  size_t SizeHint() const { return mSizeHint; }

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
  explicit ZFile(int descriptor);

  // Opens `path` with `open`, one of the system's two opening calls.
  static std::unique_ptr<ZFile> Open(const std::basic_string<ZChar>& path, int (*open)(const ZFileName&));

  // Reads at most `count` bytes into `bytes`; 0 at the end. Throws on a read error.
  size_t ReadSome(char* bytes, size_t count);

  // Leaves in the read buffer only the last kPutBackBytes handed out: those
  // before the read position, then the `count` bytes at `handedOut`, handed
  // out past the buffer.
  void KeepForPutBack(const char* handedOut, size_t count);

  int mDescriptor;  // -1 once closed
  size_t mSizeHint;
  bool mWriteFailed;
  std::unique_ptr<char[]> mReadBuffer;
};

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_FILE_H_
