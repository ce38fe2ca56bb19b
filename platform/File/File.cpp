#include "platform/File/File.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ios>
#include <utility>

#include "platform/File/System.h"

namespace NFile {

namespace {

// Of a long name, the temporary file's name keeps this many bytes (UTF-16
// units on Windows), so that its own stays within the systems' 255.
const size_t kNameKeptInTemporary = 200;
// Names tried for a temporary file before giving up: each of them is taken
// only if a file already has it.
const int kTemporaryNamesTried = 100;
// The letters that make a temporary name differ from call to call.
const int kTemporaryLetters = 12;
static_assert(2 + kTemporaryLetters + 4 == kTemporaryNameExtra, "'.' NAME '.' letters '.tmp'");

// A call that fails because another program holds the file (EBUSY) is tried
// again this many times, after pauses that double from the first: 32 to 512
// ms, about a second in all, which outlasts the moment a virus scanner, an
// indexer or a sync client keeps a file open.
const int kRetriesWhileHeld = 5;
const unsigned kFirstPauseWhileHeld = 32;

#if defined(_WIN32)
inline bool IsDirectorySeparator(wchar_t unit) { return unit == L'/' || unit == L'\\' || unit == L':'; }
// A low surrogate, the second unit of a character.
inline bool ContinuesCharacter(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
#else
inline bool IsDirectorySeparator(char byte) { return byte == '/'; }
// A UTF-8 continuation byte.
inline bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
#endif

// 64 bits that differ from call to call and from process to process, without
// a system call: names made of them rarely meet a file that has one already.
uint64_t FreshBits() {
  static std::atomic<uint32_t> calls(0);
  uint64_t bits = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  bits ^= (uint64_t(calls++) << 32) ^ reinterpret_cast<uintptr_t>(&calls);
  // SplitMix64's finaliser: every input bit reaches every output bit.
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
  return bits ^ (bits >> 31);
}

// A name for a new file beside the file `target`, in its directory:
// ".NAME.XXXXXXXXXXXX.tmp", NAME the name of `target` (its start when long),
// the twelve X from `bits`.
ZFileName TemporaryName(const ZFileName& target, uint64_t bits) {
  const size_t start = BaseNameStart(target);
  size_t kept = std::min(target.size() - start, kNameKeptInTemporary);
  while (kept > 0 && start + kept < target.size() && ContinuesCharacter(target[start + kept])) --kept;
  ZFileName name = target.substr(0, start);
  name += '.';
  name.append(target, start, kept);
  name += '.';
  const char kDigits[] = "abcdefghijklmnopqrstuvwxyz234567";  // 32: five bits each
  for (int i = 0; i < kTemporaryLetters; ++i, bits >>= 5) name += kDigits[bits & 31];
  for (const char* tail = ".tmp"; *tail != 0; ++tail) name += *tail;
  return name;
}

// Creates a new file beside `target`, with the access of `target` itself when
// `accessOfTarget`, under a name no file has; stores the name in
// `temporary`. Returns its descriptor, or -1 with the reason in `why`.
int CreateTemporary(ZSystem& system, const ZFileName& target, bool accessOfTarget, ZFileName* temporary,
                    ZNotCreated* why) {
  for (int tries = 0; tries < kTemporaryNamesTried; ++tries) {
    *temporary = TemporaryName(target, FreshBits());
    const int descriptor = system.CreateNew(*temporary, accessOfTarget ? &target : nullptr, why);
    if (descriptor >= 0 || *why != ZNotCreated::kNameTaken) return descriptor;
  }
  *why = ZNotCreated::kFailed;
  return -1;
}

// A file that is removed when this goes, unless it was kept.
class ZRemovedUnlessKept {
 public:
  ZRemovedUnlessKept(ZSystem* system, const ZFileName& name) : mSystem(system), mName(name), mKept(false) {}
  ZRemovedUnlessKept(const ZRemovedUnlessKept&) = delete;
  ZRemovedUnlessKept& operator=(const ZRemovedUnlessKept&) = delete;
  ~ZRemovedUnlessKept() {
    if (!mKept) mSystem->Remove(mName);
  }

  void Keep() { mKept = true; }

 private:
  ZSystem* mSystem;
  ZFileName mName;
  bool mKept;
};

// Makes `attempt` until it succeeds, fails for another reason than a file
// held by another program (errno EBUSY), or has been tried again
// kRetriesWhileHeld times. Returns whether it succeeded, errno as the last
// attempt left it.
bool RetriedWhileHeld(ZSystem& system, const std::function<bool()>& attempt) {
  unsigned pause = kFirstPauseWhileHeld;
  for (int retries = 0;; ++retries, pause *= 2) {
    errno = 0;
    if (attempt()) return true;
    if (errno != EBUSY || retries == kRetriesWhileHeld) return false;
    system.Pause(pause);
  }
}

}  // namespace

size_t BaseNameStart(const ZFileName& name) {
  size_t start = name.size();
  while (start > 0 && !IsDirectorySeparator(name[start - 1])) --start;
  return start;
}

bool SaveFile(const ZText& path, const ZWriteBytes& write, ZSystem& system, ZSaveOutcome* outcome) {
  ZSaveOutcome ignored;
  ZSaveOutcome& result = outcome != nullptr ? *outcome : ignored;
  result = ZSaveOutcome();
  // Records the failed step with the error number its call left.
  const auto failed = [&result](ZSaveFailure failure) {
    result.failure = failure;
    result.error = errno;
    return false;
  };
  // Records how a step that wrote a file ended; true when it succeeded.
  const auto wrote = [&result](const ZSaveOutcome& step) {
    result.failure = step.failure;
    result.error = step.error;
    result.bytes = step.bytes;
    return step.failure == ZSaveFailure::kNone;
  };
  ZFileName name;
  if (path.empty() || !ToFileName(path, &name)) {
    result.failure = ZSaveFailure::kNoFileName;
    return false;
  }
  const ZTarget target = system.FindTarget(name);
  if (target.way != ZTarget::kInPlace) {
    ZFileName temporary;
    ZNotCreated why;
    errno = 0;
    const int descriptor =
        CreateTemporary(system, target.name, target.way == ZTarget::kReplace, &temporary, &why);
    if (descriptor >= 0) {
      result.way = ZSaveWay::kReplaced;
      // Declared first, so the file is closed before it is removed.
      ZRemovedUnlessKept removed(&system, temporary);
      if (!wrote(ZFile(&system, descriptor).WriteAndClose(write, true))) return false;
      if (RetriedWhileHeld(system, [&] { return system.MoveOver(temporary, target.name); })) {
        removed.Keep();
        return true;
      }
      if (errno != EBUSY) return failed(ZSaveFailure::kNotMoved);
      // Still held: written in place, as a save without a new file writes.
      result.way = ZSaveWay::kCopiedInPlace;
      if (wrote(ZFile::CopyInPlace(system, temporary, target.name))) return true;
      // Once the old file is emptied, the new one holds the only whole copy.
      if (result.failure != ZSaveFailure::kNotOpened) {
        removed.Keep();
        result.kept = temporary;
      }
      return false;
    }
    if (why != ZNotCreated::kRefused) return failed(ZSaveFailure::kNotCreated);
  }
  result.way = ZSaveWay::kInPlace;
  errno = 0;
  const int descriptor = system.OpenForWriting(name);
  if (descriptor < 0) return failed(ZSaveFailure::kNotOpened);
  return wrote(ZFile(&system, descriptor).WriteAndClose(write, false));
}

std::unique_ptr<ZFile> ZFile::OpenForReading(const ZText& path, ZSystem& system) {
  ZFileName name;
  if (!ToFileName(path, &name)) return nullptr;
  return OpenNamedForReading(system, name);
}

std::unique_ptr<ZFile> ZFile::OpenNamedForReading(ZSystem& system, const ZFileName& name) {
  // Made before the file is opened, so that running out of memory leaves no
  // descriptor behind.
  std::unique_ptr<char[]> buffer(new char[kReadBufferBytes]);
  std::unique_ptr<ZFile> file(new ZFile(&system, -1, std::move(buffer)));
  int descriptor = -1;
  if (!RetriedWhileHeld(system, [&] { return (descriptor = system.OpenForReading(name)) >= 0; })) {
    return nullptr;
  }
  file->mDescriptor = descriptor;
  file->mStatus = system.Status(descriptor);
  return file;
}

ZSaveOutcome ZFile::CopyInPlace(ZSystem& system, const ZFileName& from, const ZFileName& to) {
  const std::unique_ptr<ZFile> source = OpenNamedForReading(system, from);
  if (!source) return SaveFailed(ZSaveFailure::kNotCopied, errno);
  std::unique_ptr<char[]> block(new char[kReadBufferBytes]);
  errno = 0;
  const int descriptor = system.OpenForWriting(to);
  if (descriptor < 0) return SaveFailed(ZSaveFailure::kNotOpened, errno);
  bool readFailed = false;
  ZSaveOutcome outcome =
      ZFile(&system, descriptor)
          .WriteAndClose(
              [&](std::ostream* out) {
                try {
                  // A block this large goes straight from the file to `block`.
                  for (std::streamsize got; (got = source->sgetn(block.get(), kReadBufferBytes)) > 0 &&
                                            out->write(block.get(), got);) {
                  }
                } catch (const std::ios_base::failure&) {
                  readFailed = true;
                }
              },
              true);
  if (readFailed && outcome.failure == ZSaveFailure::kNone) {
    outcome.failure = ZSaveFailure::kNotCopied;
    outcome.error = source->ReadError();
  }
  return outcome;
}

ZFile::ZFile(ZSystem* system, int descriptor, std::unique_ptr<char[]> readBuffer)
    : mSystem(system),
      mDescriptor(descriptor),
      mStatus(descriptor >= 0 ? system->Status(descriptor) : ZFileStatus{ZFileKind::kOther, 0}),
      mWriteFailed(false),
      mWriteError(0),
      mReadError(0),
      mWritten(0),
      mReadBuffer(std::move(readBuffer)) {
  setg(mReadBuffer.get(), mReadBuffer.get(), mReadBuffer.get());
}

ZFile::~ZFile() {
  if (mDescriptor >= 0) mSystem->Close(mDescriptor);
}

bool ZFile::Close() {
  const bool closed = mSystem->Close(mDescriptor);
  mDescriptor = -1;
  return closed && !mWriteFailed;
}

ZSaveOutcome ZFile::WriteAndClose(const ZWriteBytes& write, bool durable) {
  std::ostream out(this);
  write(&out);
  ZSaveOutcome outcome;
  if (mWriteFailed) {
    outcome.failure = ZSaveFailure::kWriteFailed;
    outcome.error = mWriteError;
  } else if (durable) {
    errno = 0;
    if (!mSystem->Sync(mDescriptor)) outcome = SaveFailed(ZSaveFailure::kSyncFailed, errno);
  }
  errno = 0;
  if (!Close() && outcome.failure == ZSaveFailure::kNone)
    outcome = SaveFailed(ZSaveFailure::kCloseFailed, errno);
  outcome.bytes = mWritten;
  return outcome;
}

ZFile::int_type ZFile::underflow() {
  if (gptr() == egptr()) {
    KeepForPutBack(nullptr, 0);
    char* const start = gptr();
    setg(eback(), start, start + ReadSome(start, kReadBufferBytes - static_cast<size_t>(start - eback())));
  }
  return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize ZFile::xsgetn(char* bytes, std::streamsize count) {
  std::streamsize taken = 0;
  while (taken < count) {
    const size_t wanted = static_cast<size_t>(count - taken);
    if (gptr() == egptr() && wanted >= kReadBufferBytes) {
      const size_t got = ReadSome(bytes + taken, wanted);
      if (got == 0) break;
      KeepForPutBack(bytes + taken, got);
      taken += static_cast<std::streamsize>(got);
      continue;
    }
    if (traits_type::eq_int_type(underflow(), traits_type::eof())) break;
    const size_t available = std::min(wanted, static_cast<size_t>(egptr() - gptr()));
    std::memcpy(bytes + taken, gptr(), available);
    gbump(static_cast<int>(available));  // at most one buffer
    taken += static_cast<std::streamsize>(available);
  }
  return taken;
}

ZFile::int_type ZFile::overflow(int_type byte) {
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  const char single = traits_type::to_char_type(byte);
  return xsputn(&single, 1) == 1 ? byte : traits_type::eof();
}

std::streamsize ZFile::xsputn(const char* bytes, std::streamsize count) {
  std::streamsize written = 0;
  while (written < count) {
    const std::ptrdiff_t put =
        mSystem->Write(mDescriptor, bytes + written, static_cast<size_t>(count - written));
    if (put <= 0) {
      mWriteError = put < 0 ? errno : 0;
      mWriteFailed = true;
      break;
    }
    written += put;
    mWritten += static_cast<uint64_t>(put);
  }
  return written;
}

size_t ZFile::ReadSome(char* bytes, size_t count) {
  const std::ptrdiff_t got = mSystem->Read(mDescriptor, bytes, count);
  if (got < 0) {
    mReadError = errno;
    throw std::ios_base::failure("the file could not be read");
  }
  return static_cast<size_t>(got);
}

void ZFile::KeepForPutBack(const char* handedOut, size_t count) {
  const size_t fresh = std::min(count, kPutBackBytes);
  const size_t old = std::min(static_cast<size_t>(gptr() - eback()), kPutBackBytes - fresh);
  char* const buffer = mReadBuffer.get();
  std::memmove(buffer, gptr() - old, old);
  if (fresh > 0) std::memcpy(buffer + old, handedOut + count - fresh, fresh);
  setg(buffer, buffer + old + fresh, buffer + old + fresh);
}

}  // namespace NFile
