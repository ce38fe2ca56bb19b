#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CodePage/Utf8.h"
#include "platform/File/System.h"

namespace NFile {

bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name) {
  name->clear();
  return NCodePage::AppendUtf8(path.data(), path.size(), NCodePage::ZUnpaired::kRefuse, name);
}

namespace NSystem {

namespace {

// Opens `name` with `flags` and O_NONBLOCK, so that a FIFO never holds the
// open up, then clears O_NONBLOCK: a pipe's peer may be slower than we are.
int OpenWithoutWaiting(const ZFileName& name, int flags) {
  int descriptor;
  do {
    descriptor = open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return -1;
  const int status = fcntl(descriptor, F_GETFL);
  if (status < 0 || fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) < 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

int OpenForReading(const ZFileName& name) { return OpenWithoutWaiting(name, O_RDONLY); }

int OpenForWriting(const ZFileName& name) { return OpenWithoutWaiting(name, O_WRONLY | O_CREAT | O_TRUNC); }

std::ptrdiff_t Read(int descriptor, char* bytes, size_t count) {
  ssize_t got;
  do {
    got = read(descriptor, bytes, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count) {
  ssize_t put;
  do {
    put = write(descriptor, bytes, count);
  } while (put < 0 && errno == EINTR);
  return put;
}

bool Close(int descriptor) { return close(descriptor) == 0; }

size_t RegularFileSize(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<size_t>(status.st_size);
}

}  // namespace NSystem
}  // namespace NFile
