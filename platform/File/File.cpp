#include "platform/File/File.h"

#include <algorithm>
#include <cstring>

#include "platform/File/System.h"

namespace NFile {

namespace {

// Read in blocks of this size; larger reads go straight to the reader.
const size_t kReadBufferBytes = size_t(1) << 16;

}  // namespace

std::unique_ptr<ZFile> ZFile::OpenForReading(const std::basic_string<ZChar>& path) {
  return Open(path, NSystem::OpenForReading);
}

std::unique_ptr<ZFile> ZFile::OpenForWriting(const std::basic_string<ZChar>& path) {
  return Open(path, NSystem::OpenForWriting);
}

std::unique_ptr<ZFile> ZFile::Open(const std::basic_string<ZChar>& path, int (*open)(const ZFileName&)) {
  ZFileName name;
  if (!ToFileName(path, &name)) return nullptr;
  const int descriptor = open(name);
  if (descriptor < 0) return nullptr;
  return std::unique_ptr<ZFile>(new ZFile(descriptor));
}

ZFile::ZFile(int descriptor)
    : mDescriptor(descriptor),
      mSizeHint(NSystem::RegularFileSize(descriptor)),
      mWriteFailed(false),
      mReadBuffer(new char[kReadBufferBytes]) {
  setg(mReadBuffer.get(), mReadBuffer.get(), mReadBuffer.get());
}

ZFile::~ZFile() {
  if (mDescriptor >= 0) NSystem::Close(mDescriptor);
}

bool ZFile::Close() {
  const bool closed = NSystem::Close(mDescriptor);
  mDescriptor = -1;
  return closed && !mWriteFailed;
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
        NSystem::Write(mDescriptor, bytes + written, static_cast<size_t>(count - written));
    if (put <= 0) {
      mWriteFailed = true;
      break;
    }
    written += put;
  }
  return written;
}

size_t ZFile::ReadSome(char* bytes, size_t count) {
  const std::ptrdiff_t got = NSystem::Read(mDescriptor, bytes, count);
  if (got < 0) throw std::ios_base::failure("the file could not be read");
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
