#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "platform/File/System.h"

namespace NFile {

bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name) {
  name->assign(path.begin(), path.end());
  return true;
}

namespace NSystem {

namespace {

// The C runtime counts bytes in an int.
unsigned CountForRuntime(size_t count) { return static_cast<unsigned>(std::min<size_t>(count, INT_MAX)); }

}  // namespace

// Windows has no FIFOs in the file system, and opening a named pipe does not
// wait for its server: no open waits here.
int OpenForReading(const ZFileName& name) {
  return _wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int OpenForWriting(const ZFileName& name) {
  return _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) {
  return _read(descriptor, bytes, CountForRuntime(count));
}

std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) {
  return _write(descriptor, bytes, CountForRuntime(count));
}

bool Close(int descriptor) { return _close(descriptor) == 0; }

size_t RegularFileSize(int descriptor) {
  struct _stat64 status;
  if (_fstat64(descriptor, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return 0;
  return static_cast<size_t>(status.st_size);
}

}  // namespace NSystem
}  // namespace NFile
