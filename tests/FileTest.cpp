#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/File/File.h"
#include "tests/TableFiles.h"

namespace {

using NFile::ZFile;
using NTableFiles::ScratchDirectory;
using NTableFiles::Text;
using NTableFiles::Widen;

// Everything `file` still holds, read through a stream; `failed` tells
// whether reading failed before the end.
std::string ReadToTheEnd(ZFile* file, bool* failed) {
  std::istream in(file);
  std::string bytes;
  char block[1000];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    bytes.append(block, static_cast<size_t>(in.gcount()));
  *failed = in.bad();
  return bytes;
}

// `size` bytes that differ from their neighbours, so a byte out of place shows.
std::string Pattern(size_t size) {
  std::string bytes(size, 0);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(FileTest, OpensForReadingAndReadsToTheEnd) {
  ScratchDirectory directory;
  const std::string large = Pattern(150000);  // more than the read buffer
  struct Case {
    const char* what;
    Text path;
    bool opens;
    size_t sizeHint;
    std::string bytes;
    bool readFails;
  };
  std::vector<Case> cases = {
      {"file", directory.Write(TAVREL_TEXT("f.csv"), "a;b\n"), true, 4, "a;b\n", false},
      {"empty file", directory.Write(TAVREL_TEXT("e.csv"), ""), true, 0, "", false},
      {"large file", directory.Write(TAVREL_TEXT("l.csv"), large), true, large.size(), large, false},
      {"missing file", directory.Path(TAVREL_TEXT("missing.csv")), false, 0, "", false},
      {"missing folder", directory.Path(TAVREL_TEXT("missing/f.csv")), false, 0, "", false},
  };
#if defined(_WIN32)
  cases.push_back({"directory", Widen(directory.Name()), false, 0, "", false});
#else
  // POSIX opens a directory for reading; reading it fails.
  cases.push_back({"directory", Widen(directory.Name()), true, 0, "", true});
  cases.push_back({"unpaired surrogate", directory.Path(TAVREL_TEXT("\xD800.csv")), false, 0, "", false});
  // Neither waits for a writer: /dev/null is a device, the FIFO has no writer.
  const std::string fifo = directory.Name() + "/fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"FIFO without a writer", Widen(fifo), true, 0, "", false});
  if (std::filesystem::exists("/dev/null"))
    cases.push_back({"/dev/null", TAVREL_TEXT("/dev/null"), true, 0, "", false});
  alarm(60);  // should opening wait after all, end the process rather than hang the suite
#endif
  for (const Case& c : cases) {
    const std::unique_ptr<ZFile> file = ZFile::OpenForReading(c.path);
    EXPECT_EQ(file != nullptr, c.opens) << c.what;
    if (file == nullptr) continue;
    EXPECT_EQ(file->SizeHint(), c.sizeHint) << c.what;
    bool failed = false;
    EXPECT_TRUE(ReadToTheEnd(file.get(), &failed) == c.bytes) << c.what;
    EXPECT_EQ(failed, c.readFails) << c.what;
  }
#if !defined(_WIN32)
  alarm(0);
#endif
}

// After every read, whatever its size, the last bytes read can be put back and
// read again: reads smaller than the buffer go through it, larger ones past it.
TEST(FileTest, LastBytesReadCanBePutBackWhateverTheReadSize) {
  ScratchDirectory directory;
  const std::string bytes = Pattern(300001);
  const Text path = directory.Write(TAVREL_TEXT("p.bin"), bytes);
  for (const size_t readSize : {1, 3, 4, 5, 4096, 65535, 65536, 65537, 150000}) {
    const std::unique_ptr<ZFile> file = ZFile::OpenForReading(path);
    ASSERT_NE(file, nullptr);
    std::istream in(file.get());
    std::string read;
    std::string block(readSize, 0);
    while (in.read(&block[0], static_cast<std::streamsize>(readSize)) || in.gcount() > 0) {
      const size_t got = static_cast<size_t>(in.gcount());
      read.append(block, 0, got);
      in.clear();
      const size_t back = std::min(got, ZFile::kPutBackBytes);
      for (size_t i = 0; i < back; ++i)
        ASSERT_TRUE(in.unget()) << "read size " << readSize << ", at " << read.size();
      std::string again(back, 0);
      in.read(&again[0], static_cast<std::streamsize>(back));
      ASSERT_EQ(again, read.substr(read.size() - back)) << "read size " << readSize << ", at " << read.size();
    }
    EXPECT_FALSE(in.bad()) << "read size " << readSize;
    EXPECT_TRUE(read == bytes) << "read size " << readSize << ": " << read.size() << " bytes read";
  }
}

#if !defined(_WIN32)
// A pipe hands out what has been written so far: here one byte a read. The
// bytes of several reads can still be put back, as the reader does with the
// first bytes of a file that has no byte-order mark.
TEST(FileTest, BytesOfShortReadsFromAPipeCanBePutBack) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::unique_ptr<ZFile> file = ZFile::OpenForReading(Widen("/dev/fd/" + std::to_string(ends[0])));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->SizeHint(), 0u);
  std::istream in(file.get());
  const std::string first = "\xEF\xBB\x41";
  for (const char byte : first) {
    ASSERT_EQ(write(ends[1], &byte, 1), 1);
    EXPECT_EQ(in.get(), static_cast<unsigned char>(byte));
  }
  for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(in.unget()) << "byte " << i;
  ASSERT_EQ(write(ends[1], "bc", 2), 2);
  close(ends[1]);
  bool failed = false;
  EXPECT_EQ(ReadToTheEnd(file.get(), &failed), first + "bc");
  EXPECT_FALSE(failed);
  close(ends[0]);
}
#endif

TEST(FileTest, OpensForWritingAndReportsFailedWrites) {
  ScratchDirectory directory;
  std::ofstream(directory.Name() + "/long.csv") << std::string(1000, 'x');
  std::filesystem::create_directory(directory.Name() + "/folder.csv");
  struct Case {
    const char* what;
    Text path;
    bool opens;
    bool succeeds;  // neither the writes nor Close report a failure
    bool written;   // the file then holds the bytes written
  };
  std::vector<Case> cases = {
      {"new file", directory.Path(TAVREL_TEXT("new.csv")), true, true, true},
      {"longer file, emptied", directory.Path(TAVREL_TEXT("long.csv")), true, true, true},
      {"missing folder", directory.Path(TAVREL_TEXT("missing/f.csv")), false, false, false},
      {"directory", directory.Path(TAVREL_TEXT("folder.csv")), false, false, false},
  };
#if !defined(_WIN32)
  const std::string fifo = directory.Name() + "/fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"FIFO without a reader", Widen(fifo), false, false, false});
  cases.push_back({"unpaired surrogate", directory.Path(TAVREL_TEXT("\xDC00.csv")), false, false, false});
  if (std::filesystem::exists("/dev/null"))
    cases.push_back({"/dev/null", TAVREL_TEXT("/dev/null"), true, true, false});
  if (std::filesystem::exists("/dev/full"))
    cases.push_back({"/dev/full", TAVREL_TEXT("/dev/full"), true, false, false});
  alarm(60);  // should opening wait after all, end the process rather than hang the suite
#endif
  const std::string bytes = Pattern(100000);
  for (const Case& c : cases) {
    const std::unique_ptr<ZFile> file = ZFile::OpenForWriting(c.path);
    EXPECT_EQ(file != nullptr, c.opens) << c.what;
    if (file == nullptr) continue;
    EXPECT_EQ(file->SizeHint(), 0u) << c.what;
    std::ostream out(file.get());
    out.put(bytes[0]);
    out.write(bytes.data() + 1, static_cast<std::streamsize>(bytes.size() - 1));
    EXPECT_EQ(out.good(), c.succeeds) << c.what;
    EXPECT_EQ(file->Close(), c.succeeds) << c.what;
    if (!c.written) continue;
    NFile::ZFileName name;
    ASSERT_TRUE(NFile::ToFileName(c.path, &name)) << c.what;
    std::ifstream in(name.c_str(), std::ios::binary);
    const std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(onDisk == bytes) << c.what << ": " << onDisk.size() << " bytes on disk";
  }
#if !defined(_WIN32)
  alarm(0);
#endif
}

}  // namespace
