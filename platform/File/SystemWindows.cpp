// Without the min and max macros, which std::min would meet.
#define NOMINMAX
#include "platform/File/System.h"

#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace NFile {

bool ToFileName(const ZText& path, ZFileName* name) {
  ZFileName full;
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed > 0) {
    full.resize(needed);
    // The length written leaves out the terminating NUL that `needed` counts.
    const DWORD length = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
    full.resize(length < needed ? length : 0);
  }
  *name = LongPathName(path, full);
  return true;
}

namespace {

// The C runtime counts bytes in an int.
unsigned CountForRuntime(size_t count) { return static_cast<unsigned>(std::min<size_t>(count, INT_MAX)); }

// Attributes with which opening a file for writing, emptied, fails: such a
// file is written in place, where it fails as before.
const DWORD kRefusedAttributes =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Whether the Windows error `error` says that another program holds the file
// in a way that forbids the call.
bool HeldByAnother(unsigned long error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// `descriptor`, from the C runtime's open; when it failed because another
// program holds the file, errno says so as EBUSY rather than EACCES.
int BusyWhenHeld(int descriptor) {
  if (descriptor < 0 && HeldByAnother(_doserrno)) errno = EBUSY;
  return descriptor;
}

// The errno for the Windows error `error` of a call outside the C runtime.
int ErrorNumber(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    default:
      return HeldByAnother(error) ? EBUSY : EIO;
  }
}

// The name of the file open at `handle`, at the end of any symbolic links;
// empty when the system cannot tell.
ZFileName FinalName(HANDLE handle) {
  ZFileName name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, &name[0], static_cast<DWORD>(name.size()), 0);
    if (length == 0) return ZFileName();
    // Too small a buffer: the length asked for counts the terminating NUL.
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(length);
  }
}

// Windows has no FIFOs in the file system, and opening a named pipe does not
// wait for its server: no open waits here.
class ZWindowsSystem final : public ZSystem {
 public:
  int OpenForReading(const ZFileName& name) override {
    return BusyWhenHeld(_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  }

  int OpenForWriting(const ZFileName& name) override {
    return BusyWhenHeld(_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                               _S_IREAD | _S_IWRITE));
  }

  ZTarget FindTarget(const ZFileName& name) override {
    const ZTarget inPlace = {ZTarget::kInPlace, ZFileName()};
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return GetLastError() == ERROR_FILE_NOT_FOUND ? ZTarget{ZTarget::kCreate, name} : inPlace;
    }
    // Opened for no access at all: no other process's sharing mode stands in the way.
    const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return inPlace;
    // The standard information, not GetFileInformationByHandle: that one also
    // asks the volume for its serial number, which Wine answers through its
    // mount manager service, a second process a Save should not wait for.
    FILE_STANDARD_INFO file;
    FILE_BASIC_INFO basic;  // the attributes of the file at the end of any link
    ZTarget target = inPlace;
    // A device (NUL, CON, a serial port, a named pipe) is no disk file.
    if (GetFileType(handle) == FILE_TYPE_DISK &&
        GetFileInformationByHandleEx(handle, FileStandardInfo, &file, sizeof file) &&
        file.NumberOfLinks == 1 &&
        GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & kRefusedAttributes) == 0) {
      // The name itself, unless it is a link: the file at its end.
      target = {ZTarget::kReplace,
                (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? FinalName(handle) : name};
      if (target.name.empty()) target = inPlace;
    }
    CloseHandle(handle);
    return target;
  }

  // The new file's access is that of any new file in its directory: the
  // permissions Windows keeps in the file (the read-only attribute) never
  // reach a replaced file, which opening for writing would refuse.
  int CreateNew(const ZFileName& name, const ZFileName*, ZNotCreated* why) override {
    const int descriptor =
        _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) {
      *why = errno == EEXIST   ? ZNotCreated::kNameTaken
             : errno == EACCES ? ZNotCreated::kRefused
                               : ZNotCreated::kFailed;
    }
    return descriptor;
  }

  // Not ReplaceFileW: when it fails to move the new file, the old one can be
  // gone already.
  bool MoveOver(const ZFileName& from, const ZFileName& to) override {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD error = GetLastError();
    // A program that holds the old file without sharing its deletion (as
    // every reader through the C runtime does) has the rename refused as
    // access denied, although the file, regular and writable, takes writes.
    const DWORD attributes = GetFileAttributesW(to.c_str());
    const bool held = error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                      (attributes & kRefusedAttributes) == 0;
    errno = held ? EBUSY : ErrorNumber(error);
    return false;
  }

  bool Remove(const ZFileName& name) override { return _wunlink(name.c_str()) == 0; }

  std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) override {
    return _read(descriptor, bytes, CountForRuntime(count));
  }

  std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) override {
    return _write(descriptor, bytes, CountForRuntime(count));
  }

  // FlushFileBuffers, through the C runtime's descriptor.
  bool Sync(int descriptor) override { return _commit(descriptor) == 0; }

  bool Close(int descriptor) override { return _close(descriptor) == 0; }

  ZFileStatus Status(int descriptor) override {
    struct _stat64 status;
    if (_fstat64(descriptor, &status) != 0) return {ZFileKind::kOther, 0};
    switch (status.st_mode & _S_IFMT) {
      case _S_IFREG:
        return {ZFileKind::kRegular, static_cast<size_t>(status.st_size)};
      case _S_IFDIR:
        return {ZFileKind::kDirectory, 0};
      case _S_IFCHR:  // a console, NUL, a serial port
        return {ZFileKind::kCharacterDevice, 0};
      default:
        return {ZFileKind::kOther, 0};
    }
  }

  void Pause(unsigned milliseconds) override { Sleep(milliseconds); }
};

}  // namespace

ZSystem& RealSystem() {
  static ZWindowsSystem system;
  return system;
}

}  // namespace NFile
