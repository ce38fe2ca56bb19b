#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/File/File.h"
#include "platform/File/System.h"
#include "tests/TableFiles.h"

namespace {

using NFile::ZFile;
using NTableFiles::ScratchDirectory;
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
    ZText path;
    bool opens;
    NFile::ZFileKind kind;
    size_t sizeHint;
    std::string bytes;
    bool readFails;
  };
  std::vector<Case> cases = {
      {"file", directory.Write(TAVREL_TEXT("f.csv"), "a;b\n"), true, NFile::ZFileKind::kRegular, 4, "a;b\n",
       false},
      {"empty file", directory.Write(TAVREL_TEXT("e.csv"), ""), true, NFile::ZFileKind::kRegular, 0, "",
       false},
      {"large file", directory.Write(TAVREL_TEXT("l.csv"), large), true, NFile::ZFileKind::kRegular,
       large.size(), large, false},
      {"missing file", directory.Path(TAVREL_TEXT("missing.csv")), false, NFile::ZFileKind::kOther, 0, "",
       false},
      {"missing folder", directory.Path(TAVREL_TEXT("missing/f.csv")), false, NFile::ZFileKind::kOther, 0, "",
       false},
  };
#if defined(_WIN32)
  cases.push_back({"directory", Widen(directory.Name()), false, NFile::ZFileKind::kOther, 0, "", false});
  cases.push_back({"NUL", TAVREL_TEXT("NUL"), true, NFile::ZFileKind::kCharacterDevice, 0, "", false});
#else
  // POSIX opens a directory for reading; reading it fails.
  cases.push_back({"directory", Widen(directory.Name()), true, NFile::ZFileKind::kDirectory, 0, "", true});
  cases.push_back({"unpaired surrogate", directory.Path(TAVREL_TEXT("\xD800.csv")), false,
                   NFile::ZFileKind::kOther, 0, "", false});
  // Neither waits for a writer: /dev/null is a device, the FIFO has no writer.
  const std::string fifo = directory.Name() + "/fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"FIFO without a writer", Widen(fifo), true, NFile::ZFileKind::kOther, 0, "", false});
  if (std::filesystem::exists("/dev/null"))
    cases.push_back(
        {"/dev/null", TAVREL_TEXT("/dev/null"), true, NFile::ZFileKind::kCharacterDevice, 0, "", false});
  alarm(60);  // should opening wait after all, end the process rather than hang the suite
#endif
  for (const Case& c : cases) {
    const std::unique_ptr<ZFile> file = ZFile::OpenForReading(c.path);
    EXPECT_EQ(file != nullptr, c.opens) << c.what;
    if (file == nullptr) continue;
    EXPECT_EQ(file->Kind(), c.kind) << c.what;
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
  const ZText path = directory.Write(TAVREL_TEXT("p.bin"), bytes);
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

// Puts `bytes` into the stream, the first byte alone, the rest in one write.
NFile::ZWriteBytes Putting(const std::string& bytes) {
  return [bytes](std::ostream* out) {
    out->put(bytes[0]);
    out->write(bytes.data() + 1, static_cast<std::streamsize>(bytes.size() - 1));
  };
}

// The names in `directory`, in order.
std::vector<std::string> SortedNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().u8string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileTest, SavesFilesAndReportsFailedWrites) {
  ScratchDirectory directory;
  std::ofstream(directory.Name() + "/long.csv") << std::string(1000, 'x');
  std::filesystem::create_directory(directory.Name() + "/folder.csv");
  struct Case {
    const char* what;
    ZText path;
    bool saved;
    bool written;  // the file then holds the bytes written
  };
  std::vector<Case> cases = {
      {"new file", directory.Path(TAVREL_TEXT("new.csv")), true, true},
      {"longer file, replaced", directory.Path(TAVREL_TEXT("long.csv")), true, true},
      {"missing folder", directory.Path(TAVREL_TEXT("missing/f.csv")), false, false},
      {"directory", directory.Path(TAVREL_TEXT("folder.csv")), false, false},
  };
#if !defined(_WIN32)
  const std::string fifo = directory.Name() + "/fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"FIFO without a reader", Widen(fifo), false, false});
  cases.push_back({"unpaired surrogate", directory.Path(TAVREL_TEXT("\xDC00.csv")), false, false});
  if (std::filesystem::exists("/dev/null"))
    cases.push_back({"/dev/null", TAVREL_TEXT("/dev/null"), true, false});
  if (std::filesystem::exists("/dev/full"))
    cases.push_back({"/dev/full", TAVREL_TEXT("/dev/full"), false, false});
  alarm(60);  // should opening wait after all, end the process rather than hang the suite
#endif
  const std::string bytes = Pattern(100000);
  std::vector<std::string> expectedNames = SortedNames(directory.Name());
  for (const Case& c : cases) {
    EXPECT_EQ(NFile::SaveFile(c.path, Putting(bytes)), c.saved) << c.what;
    if (!c.written) continue;
    NFile::ZFileName name;
    ASSERT_TRUE(NFile::ToFileName(c.path, &name)) << c.what;
    const std::string onDisk = NTableFiles::FileBytes(name);
    EXPECT_TRUE(onDisk == bytes) << c.what << ": " << onDisk.size() << " bytes on disk";
  }
  // No file but the new one, and no temporary file left.
  expectedNames.push_back("new.csv");
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(SortedNames(directory.Name()), expectedNames);
#if !defined(_WIN32)
  alarm(0);
#endif
}

// The real system, except that each call is first told to a hook, which can
// end the process there or have the call fail without reaching the system.
class ZFaultySystem final : public NFile::ZSystem {
 public:
  enum ZCall {
    kOpenForReading,
    kOpenForWriting,
    kFindTarget,
    kCreateNew,
    kMoveOver,
    kRemove,
    kRead,
    kWrite,
    kSync,
    kClose,
    kStatus
  };

  // `fails` answers, for each call, whether it fails (calls that cannot fail
  // go on whatever it answers); a CreateNew that fails reports `notCreated`.
  explicit ZFaultySystem(std::function<bool(ZCall)> fails,
                         NFile::ZNotCreated notCreated = NFile::ZNotCreated::kFailed)
      : mReal(NFile::RealSystem()), mFails(std::move(fails)), mNotCreated(notCreated) {}

  int OpenForReading(const NFile::ZFileName& name) override {
    return mFails(kOpenForReading) ? -1 : mReal.OpenForReading(name);
  }
  int OpenForWriting(const NFile::ZFileName& name) override {
    return mFails(kOpenForWriting) ? -1 : mReal.OpenForWriting(name);
  }
  NFile::ZTarget FindTarget(const NFile::ZFileName& name) override {
    mFails(kFindTarget);
    return mReal.FindTarget(name);
  }
  int CreateNew(const NFile::ZFileName& name, const NFile::ZFileName* accessOf,
                NFile::ZNotCreated* why) override {
    if (!mFails(kCreateNew)) return mReal.CreateNew(name, accessOf, why);
    *why = mNotCreated;
    return -1;
  }
  bool MoveOver(const NFile::ZFileName& from, const NFile::ZFileName& to) override {
    return !mFails(kMoveOver) && mReal.MoveOver(from, to);
  }
  bool Remove(const NFile::ZFileName& name) override { return !mFails(kRemove) && mReal.Remove(name); }
  std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) override {
    return mFails(kRead) ? -1 : mReal.Read(descriptor, bytes, count);
  }
  // A failing write comes after part of what was asked, as on a disk that fills.
  std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) override {
    if (!mFails(kWrite)) return mReal.Write(descriptor, bytes, count);
    mReal.Write(descriptor, bytes, count / 2);
    return -1;
  }
  bool Sync(int descriptor) override { return !mFails(kSync) && mReal.Sync(descriptor); }
  // Closed all the same: a failed close still frees the descriptor.
  bool Close(int descriptor) override { return mReal.Close(descriptor) && !mFails(kClose); }
  NFile::ZFileStatus Status(int descriptor) override {
    mFails(kStatus);
    return mReal.Status(descriptor);
  }
  // Not waited for: the pauses asked for are kept for the test to look at.
  void Pause(unsigned milliseconds) override { mPauses.push_back(milliseconds); }

  const std::vector<unsigned>& pauses() const { return mPauses; }

 private:
  NFile::ZSystem& mReal;
  std::function<bool(ZCall)> mFails;
  NFile::ZNotCreated mNotCreated;
  std::vector<unsigned> mPauses;
};

// A hook that fails the `nth` call of `call` (counted from 1), and no other.
std::function<bool(ZFaultySystem::ZCall)> FailingThe(int nth, ZFaultySystem::ZCall call) {
  auto seen = std::make_shared<int>(0);
  return [=](ZFaultySystem::ZCall made) { return made == call && ++*seen == nth; };
}

// Whatever fails while a file is replaced, the old file stays as it was and
// no other file is left; where no new file may be created, the file is
// written in place.
TEST(FileTest, SaveLeavesTheOldFileWholeWhateverFails) {
  using Call = ZFaultySystem;
  ScratchDirectory directory;
  const std::string oldBytes = Pattern(5000), newBytes = Pattern(1100000).substr(7);
  using Failure = NFile::ZSaveFailure;
  struct Case {
    const char* what;
    std::function<bool(Call::ZCall)> fails;
    NFile::ZNotCreated notCreated;
    bool saved;
    Failure failure;  // what the outcome tells, with the error number the failing call left
  };
  const Case cases[] = {
      {"nothing fails", [](Call::ZCall) { return false; }, NFile::ZNotCreated::kFailed, true, Failure::kNone},
      {"no new file may be created: written in place", FailingThe(1, Call::kCreateNew),
       NFile::ZNotCreated::kRefused, true, Failure::kNone},
      {"the new file cannot be created", FailingThe(1, Call::kCreateNew), NFile::ZNotCreated::kFailed, false,
       Failure::kNotCreated},
      {"every name is taken", [](Call::ZCall call) { return call == Call::kCreateNew; },
       NFile::ZNotCreated::kNameTaken, false, Failure::kNotCreated},
      {"the first write fails part way", FailingThe(1, Call::kWrite), NFile::ZNotCreated::kFailed, false,
       Failure::kWriteFailed},
      {"the third write fails part way", FailingThe(3, Call::kWrite), NFile::ZNotCreated::kFailed, false,
       Failure::kWriteFailed},
      {"the sync fails", FailingThe(1, Call::kSync), NFile::ZNotCreated::kFailed, false,
       Failure::kSyncFailed},
      {"the close fails", FailingThe(1, Call::kClose), NFile::ZNotCreated::kFailed, false,
       Failure::kCloseFailed},
      {"the rename fails", FailingThe(1, Call::kMoveOver), NFile::ZNotCreated::kFailed, false,
       Failure::kNotMoved},
      {"no new file may be created, nor the old one opened",
       [](Call::ZCall call) { return call == Call::kCreateNew || call == Call::kOpenForWriting; },
       NFile::ZNotCreated::kRefused, false, Failure::kNotOpened},
  };
  const ZText path = directory.Path(TAVREL_TEXT("t.csv"));
  const std::string target = directory.Name() + "/t.csv";
  // Written in blocks as Save writes them, so that a write fails part way.
  const auto writeBlocks = [&newBytes](std::ostream* out) {
    const size_t block = 262144;
    for (size_t at = 0; at < newBytes.size(); at += block) {
      out->write(newBytes.data() + at, static_cast<std::streamsize>(std::min(block, newBytes.size() - at)));
    }
  };
  for (const Case& c : cases) {
    directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
    // The failing call leaves an error number, as the system's calls do.
    const int kError = ENOSPC;
    ZFaultySystem system(
        [&c, kError](Call::ZCall call) {
          if (!c.fails(call)) return false;
          errno = kError;
          return true;
        },
        c.notCreated);
    NFile::ZSaveOutcome outcome;
    EXPECT_EQ(NFile::SaveFile(path, writeBlocks, system, &outcome), c.saved) << c.what;
    EXPECT_EQ(static_cast<int>(outcome.failure), static_cast<int>(c.failure)) << c.what;
    EXPECT_EQ(outcome.error, c.saved ? 0 : kError) << c.what;
    if (c.saved) {
      EXPECT_EQ(outcome.bytes, newBytes.size()) << c.what;
    }
    EXPECT_TRUE(NTableFiles::FileBytes(target) == (c.saved ? newBytes : oldBytes)) << c.what;
    EXPECT_EQ(SortedNames(directory.Name()), std::vector<std::string>{"t.csv"}) << c.what;
  }
  // An exception from the writer passes through; the new file goes.
  directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
  const auto throwing = [](std::ostream* out) {
    out->write("partly", 6);
    throw std::bad_alloc();
  };
  EXPECT_THROW(NFile::SaveFile(path, throwing), std::bad_alloc);
  EXPECT_TRUE(NTableFiles::FileBytes(target) == oldBytes);
  EXPECT_EQ(SortedNames(directory.Name()), std::vector<std::string>{"t.csv"});
}

// A hook that has the calls `call` numbered `first` to `last` (counted from
// 1) fail with the error number `error`, and no other.
std::function<int(ZFaultySystem::ZCall)> Failing(ZFaultySystem::ZCall call, int error, int first, int last) {
  auto seen = std::make_shared<int>(0);
  return [=](ZFaultySystem::ZCall made) {
    if (made != call) return 0;
    ++*seen;
    return *seen >= first && *seen <= last ? error : 0;
  };
}

// The hook for ZFaultySystem that fails the calls `error` gives an error
// number for, leaving it in errno as the system's calls do.
std::function<bool(ZFaultySystem::ZCall)> WithErrors(std::function<int(ZFaultySystem::ZCall)> error) {
  return [=](ZFaultySystem::ZCall call) {
    const int number = error(call);
    if (number != 0) errno = number;
    return number != 0;
  };
}

// Both hooks: a call fails as the first that fails it says.
std::function<int(ZFaultySystem::ZCall)> Both(std::function<int(ZFaultySystem::ZCall)> first,
                                              std::function<int(ZFaultySystem::ZCall)> second) {
  return [=](ZFaultySystem::ZCall made) {
    const int error = first(made);
    return error != 0 ? error : second(made);
  };
}

// Another program holding the file is told as EBUSY (Windows: a sharing
// violation, or a rename refused over a file whose holder did not share its
// deletion). The rename is tried again for about a second, then the file is
// written in place from the new one; whichever step fails, the new bytes are
// in the file or in a new file the outcome names, or the old file is whole.
TEST(FileTest, SaveOverAFileAnotherProgramHolds) {
  using Call = ZFaultySystem;
  using Failure = NFile::ZSaveFailure;
  using Way = NFile::ZSaveWay;
  ScratchDirectory directory;
  const std::string oldBytes = Pattern(5000), newBytes = Pattern(1100000).substr(3);
  const size_t block = 262144;
  // The writes of the new file come first; a copy in place writes after them.
  const int newFileWrites = static_cast<int>((newBytes.size() + block - 1) / block);
  const int always = 1000;
  const std::vector<unsigned> allPauses = {32, 64, 128, 256, 512};
  struct Case {
    const char* what;
    std::function<int(Call::ZCall)> error;  // the error number a call fails with, 0 when it does not
    bool saved;
    Failure failure;
    int outcomeError;
    Way way;
    std::vector<unsigned> pauses;
    const std::string* inTheFile;  // the bytes of the target afterwards
    bool newFileKept;              // the new file stays, named in the outcome, holding the new bytes
  };
  const Case cases[] = {
      {"held for a moment: replaced once let go",
       Failing(Call::kMoveOver, EBUSY, 1, 2),
       true,
       Failure::kNone,
       0,
       Way::kReplaced,
       {32, 64},
       &newBytes,
       false},
      {"held throughout, sharing writing: copied in place", Failing(Call::kMoveOver, EBUSY, 1, always), true,
       Failure::kNone, 0, Way::kCopiedInPlace, allPauses, &newBytes, false},
      {"held throughout, refusing writing too",
       Both(Failing(Call::kMoveOver, EBUSY, 1, always), Failing(Call::kOpenForWriting, EBUSY, 1, always)),
       false, Failure::kNotOpened, EBUSY, Way::kCopiedInPlace, allPauses, &oldBytes, false},
      {"refused for another reason: not tried again",
       Failing(Call::kMoveOver, EACCES, 1, always),
       false,
       Failure::kNotMoved,
       EACCES,
       Way::kReplaced,
       {},
       &oldBytes,
       false},
      {"the copy fails part way",
       Both(Failing(Call::kMoveOver, EBUSY, 1, always),
            Failing(Call::kWrite, ENOSPC, newFileWrites + 2, newFileWrites + 2)),
       false, Failure::kWriteFailed, ENOSPC, Way::kCopiedInPlace, allPauses, nullptr, true},
      {"the new file cannot be read back",
       Both(Failing(Call::kMoveOver, EBUSY, 1, always), Failing(Call::kRead, EIO, 1, 1)), false,
       Failure::kNotCopied, EIO, Way::kCopiedInPlace, allPauses, nullptr, true},
      {"the copy cannot be made durable",
       Both(Failing(Call::kMoveOver, EBUSY, 1, always), Failing(Call::kSync, EIO, 2, 2)), false,
       Failure::kSyncFailed, EIO, Way::kCopiedInPlace, allPauses, nullptr, true},
  };
  const ZText path = directory.Path(TAVREL_TEXT("t.csv"));
  const std::string target = directory.Name() + "/t.csv";
  const auto writeBlocks = [&](std::ostream* out) {
    for (size_t at = 0; at < newBytes.size(); at += block) {
      out->write(newBytes.data() + at, static_cast<std::streamsize>(std::min(block, newBytes.size() - at)));
    }
  };
  for (const Case& c : cases) {
    directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
    ZFaultySystem system(WithErrors(c.error));
    NFile::ZSaveOutcome outcome;
    EXPECT_EQ(NFile::SaveFile(path, writeBlocks, system, &outcome), c.saved) << c.what;
    EXPECT_EQ(static_cast<int>(outcome.failure), static_cast<int>(c.failure)) << c.what;
    EXPECT_EQ(outcome.error, c.outcomeError) << c.what;
    EXPECT_EQ(static_cast<int>(outcome.way), static_cast<int>(c.way)) << c.what;
    EXPECT_EQ(system.pauses(), c.pauses) << c.what;
    if (c.inTheFile != nullptr) {
      EXPECT_TRUE(NTableFiles::FileBytes(target) == *c.inTheFile) << c.what;
    }
    EXPECT_EQ(outcome.kept.empty(), !c.newFileKept) << c.what;
    std::vector<std::string> names = {"t.csv"};
    if (c.newFileKept) {
      EXPECT_TRUE(NTableFiles::FileBytes(outcome.kept) == newBytes) << c.what;
      names.push_back(std::filesystem::path(outcome.kept).filename().u8string());
      std::sort(names.begin(), names.end());
    }
    EXPECT_EQ(SortedNames(directory.Name()), names) << c.what;
    if (c.newFileKept) std::filesystem::remove(outcome.kept);
  }
}

// Opening a file to read it waits for a program that holds it against
// reading for about a second.
TEST(FileTest, OpeningForReadingWaitsForAFileAnotherProgramHolds) {
  ScratchDirectory directory;
  const ZText path = directory.Write(TAVREL_TEXT("t.csv"), "a;b\n");
  struct Case {
    const char* what;
    int refused;  // the opens refused first
    bool opens;
    std::vector<unsigned> pauses;
  };
  const Case cases[] = {
      {"held for a moment", 2, true, {32, 64}},
      {"held throughout", 1000, false, {32, 64, 128, 256, 512}},
  };
  for (const Case& c : cases) {
    ZFaultySystem system(WithErrors(Failing(ZFaultySystem::kOpenForReading, EBUSY, 1, c.refused)));
    const std::unique_ptr<ZFile> file = ZFile::OpenForReading(path, system);
    EXPECT_EQ(file != nullptr, c.opens) << c.what;
    if (!c.opens) {
      EXPECT_EQ(errno, EBUSY) << c.what;
    }
    EXPECT_EQ(system.pauses(), c.pauses) << c.what;
  }
}

#if defined(_WIN32)
// Lets go of the file `holder` (a FILE*) a fifth of a second after it starts.
DWORD WINAPI LetGoAfterAFifthOfASecond(void* holder) {
  Sleep(200);
  fclose(static_cast<FILE*>(holder));
  return 0;
}

// A file held by another program, as Windows enforces it (and Wine with it):
// a reader through the C runtime shares reading and writing but not deletion,
// so the rename over the file is refused while writing in place is not.
TEST(FileTest, SaveWhileAnotherProgramHoldsTheFile) {
  using Way = NFile::ZSaveWay;
  ScratchDirectory directory;
  const ZText path = directory.Path(TAVREL_TEXT("t.csv"));
  const std::string oldBytes = Pattern(3000), newBytes = Pattern(300000).substr(1);
  struct Case {
    const char* what;
    std::function<void(void)> hold;  // holds the file; the test lets go of it at the end
    bool saved;
    Way way;
  };
  FILE* reader = nullptr;
  HANDLE denyingWrites = INVALID_HANDLE_VALUE;
  HANDLE lettingGo = nullptr;
  const Case cases[] = {
      {"read through the C runtime", [&] { reader = _wfopen(path.c_str(), L"rb"); }, true,
       Way::kCopiedInPlace},
      {"opened denying writes",
       [&] {
         denyingWrites = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
       },
       false, Way::kCopiedInPlace},
      {"read through the C runtime, let go of after 0.2 s",
       [&] {
         FILE* const held = _wfopen(path.c_str(), L"rb");
         ASSERT_NE(held, nullptr);
         lettingGo = CreateThread(nullptr, 0, LetGoAfterAFifthOfASecond, held, 0, nullptr);
       },
       true, Way::kReplaced},
  };
  for (const Case& c : cases) {
    directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
    c.hold();
    NFile::ZSaveOutcome outcome;
    EXPECT_EQ(NFile::SaveFile(path, Putting(newBytes), NFile::RealSystem(), &outcome), c.saved) << c.what;
    EXPECT_EQ(static_cast<int>(outcome.way), static_cast<int>(c.way)) << c.what;
    if (reader != nullptr) fclose(reader);
    if (denyingWrites != INVALID_HANDLE_VALUE) CloseHandle(denyingWrites);
    if (lettingGo != nullptr) {
      WaitForSingleObject(lettingGo, INFINITE);
      CloseHandle(lettingGo);
    }
    reader = nullptr;
    denyingWrites = INVALID_HANDLE_VALUE;
    lettingGo = nullptr;
    EXPECT_TRUE(NTableFiles::FileBytes(directory.Name() + "/t.csv") == (c.saved ? newBytes : oldBytes))
        << c.what;
    EXPECT_EQ(SortedNames(directory.Name()), std::vector<std::string>{"t.csv"}) << c.what;
  }
}

// Windows as a program that is not long-path aware meets it (Wine does not
// enforce the limit): a name of kShortPathLimit units or more is refused
// unless it is verbatim.
class ZShortPathSystem final : public NFile::ZSystem {
 public:
  int OpenForReading(const NFile::ZFileName& name) override {
    return Refused(name) ? -1 : mReal.OpenForReading(name);
  }
  int OpenForWriting(const NFile::ZFileName& name) override {
    return Refused(name) ? -1 : mReal.OpenForWriting(name);
  }
  NFile::ZTarget FindTarget(const NFile::ZFileName& name) override {
    return Refused(name) ? NFile::ZTarget{NFile::ZTarget::kInPlace, {}} : mReal.FindTarget(name);
  }
  int CreateNew(const NFile::ZFileName& name, const NFile::ZFileName* accessOf,
                NFile::ZNotCreated* why) override {
    if (!Refused(name)) return mReal.CreateNew(name, accessOf, why);
    *why = NFile::ZNotCreated::kFailed;
    return -1;
  }
  bool MoveOver(const NFile::ZFileName& from, const NFile::ZFileName& to) override {
    return !Refused(from) && !Refused(to) && mReal.MoveOver(from, to);
  }
  bool Remove(const NFile::ZFileName& name) override { return !Refused(name) && mReal.Remove(name); }
  std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) override {
    return mReal.Read(descriptor, bytes, count);
  }
  std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) override {
    return mReal.Write(descriptor, bytes, count);
  }
  bool Sync(int descriptor) override { return mReal.Sync(descriptor); }
  bool Close(int descriptor) override { return mReal.Close(descriptor); }
  NFile::ZFileStatus Status(int descriptor) override { return mReal.Status(descriptor); }
  void Pause(unsigned milliseconds) override { mReal.Pause(milliseconds); }

 private:
  // As Windows refuses a long name: the path is not found.
  static bool Refused(const NFile::ZFileName& name) {
    if (name.size() < NFile::kShortPathLimit || name.rfind(L"\\\\?\\", 0) == 0) return false;
    errno = ENOENT;
    return true;
  }

  NFile::ZSystem& mReal = NFile::RealSystem();
};

// Paths of a given length in a directory, through folders that are made and,
// with the files they name, removed when this goes: through their verbatim
// names, since the C runtime's own removal does not take long ones.
class ZLongPaths {
 public:
  explicit ZLongPaths(const ScratchDirectory& directory) : mBase(Widen(directory.Name()) + L"\\") {}
  ZLongPaths(const ZLongPaths&) = delete;
  ZLongPaths& operator=(const ZLongPaths&) = delete;
  ~ZLongPaths() {
    for (auto file = mFiles.rbegin(); file != mFiles.rend(); ++file) DeleteFileW(Verbatim(*file).c_str());
    for (auto folder = mFolders.rbegin(); folder != mFolders.rend(); ++folder)
      RemoveDirectoryW(Verbatim(*folder).c_str());
  }

  // A path of exactly `length` units, through folders of 200 units at most.
  ZText Path(size_t length) {
    const std::wstring file = L".csv";
    std::wstring path = mBase;
    for (wchar_t name = L'a'; length - path.size() > 200 + file.size(); ++name) {
      path += std::wstring(200, name);
      EXPECT_TRUE(CreateDirectoryW(Verbatim(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
          << path.size();
      mFolders.push_back(path);
      path += L'\\';
    }
    path += std::wstring(length - path.size() - file.size(), L'f') + file;
    mFiles.push_back(path);
    return path;
  }

 private:
  static std::wstring Verbatim(const std::wstring& path) { return L"\\\\?\\" + path; }

  const std::wstring mBase;
  std::vector<std::wstring> mFolders;
  std::vector<std::wstring> mFiles;
};

// Long paths reach the system in their verbatim form, so that a program that
// is not long-path aware saves and loads them, temporary file and all.
TEST(FileTest, LongPathsSaveAndLoadWhereWindowsRefusesLongNames) {
  ScratchDirectory directory;
  ZLongPaths paths(directory);
  const std::string bytes = Pattern(70000);
  ZShortPathSystem system;
  for (const size_t length : {250, 259, 300, 1000}) {
    const ZText path = paths.Path(length);
    ASSERT_EQ(path.size(), length);
    EXPECT_TRUE(NFile::SaveFile(path, Putting(bytes), system)) << length;
    const std::unique_ptr<ZFile> file = ZFile::OpenForReading(path, system);
    ASSERT_NE(file, nullptr) << length;
    bool failed = false;
    EXPECT_TRUE(ReadToTheEnd(file.get(), &failed) == bytes) << length;
    // Saved again over the file the first save made, replacing it.
    EXPECT_TRUE(NFile::SaveFile(path, Putting(bytes.substr(1)), system)) << length;
  }
}

// A table saved to a 300-unit path and loaded from it, through the system's
// own calls.
TEST(FileTest, TableSavesAndLoadsAtThreeHundredUnits) {
  ScratchDirectory directory;
  ZLongPaths paths(directory);
  const ZText path = paths.Path(300);
  ZCSVTable table(2, 2);
  ASSERT_TRUE(table.Set(1, 1, L"x"));
  ASSERT_TRUE(table.Save(path.c_str()));
  ZCSVTable loaded;
  ASSERT_TRUE(loaded.Load(path.c_str()));
  EXPECT_EQ(loaded.MaxRows(), 2u);
  EXPECT_EQ(std::wstring(loaded.Get(1, 1)), L"x");
}
#endif

#if !defined(_WIN32)
// A process killed before any one of the system calls a save makes leaves the
// old file whole up to the rename, the new one whole from it on, and at most
// its own new file beside it.
TEST(FileTest, SaveKilledAtEachCallLeavesTheOldFileOrTheNew) {
  ScratchDirectory directory;
  const std::string oldBytes = Pattern(3000), newBytes = Pattern(1000000).substr(1);
  const ZText path = directory.Path(TAVREL_TEXT("t.csv"));
  // The calls of one save, in order.
  std::vector<ZFaultySystem::ZCall> calls;
  directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
  ZFaultySystem recording([&calls](ZFaultySystem::ZCall call) {
    calls.push_back(call);
    return false;
  });
  ASSERT_TRUE(NFile::SaveFile(path, Putting(newBytes), recording));
  const auto rename = std::find(calls.begin(), calls.end(), ZFaultySystem::kMoveOver);
  ASSERT_NE(rename, calls.end());
  for (size_t killedAt = 0; killedAt <= calls.size(); ++killedAt) {
    directory.Write(TAVREL_TEXT("t.csv"), oldBytes);
    const int status = NTableFiles::RunInChild([&] {
      size_t made = 0;
      ZFaultySystem killing([&made, killedAt](ZFaultySystem::ZCall) {
        if (made++ == killedAt) kill(getpid(), SIGKILL);
        return false;
      });
      NFile::SaveFile(path, Putting(newBytes), killing);
    });
    const std::string moment =
        "killed before call " + std::to_string(killedAt) + " of " + std::to_string(calls.size());
    EXPECT_EQ(WIFSIGNALED(status), killedAt < calls.size()) << moment;
    const bool killedAfterRename = killedAt > static_cast<size_t>(rename - calls.begin());
    EXPECT_EQ(NTableFiles::ExpectWholeAfterStop(directory.Name(), "t.csv", oldBytes, newBytes, moment),
              killedAfterRename)
        << moment;
  }
}
#endif

}  // namespace
