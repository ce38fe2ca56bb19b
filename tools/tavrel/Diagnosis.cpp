#include "Diagnosis.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace NTool {
namespace {

// Whether the file system holding the open regular file `descriptor` has
// fewer than `bytes` bytes free (root may use the reserved ones too).
bool LacksRoom(int descriptor, uint64_t bytes) {
  struct stat status;
  struct statvfs fileSystem;
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
         fstatvfs(descriptor, &fileSystem) == 0 &&
         (geteuid() == 0 ? fileSystem.f_bfree : fileSystem.f_bavail) * fileSystem.f_frsize < bytes;
}

// Why writing `bytes` bytes to the open `descriptor` fails.
std::string WhyNotWritten(int descriptor, uint64_t bytes) {
  // Writing nothing changes no file, but a device that takes no data (as
  // /dev/full) refuses even that. A full disk shows in its free blocks: Save
  // writes a regular file anew beside the old one, whose room is free again
  // once it has failed.
  if (write(descriptor, "", 0) < 0) return std::strerror(errno);
  if (LacksRoom(descriptor, bytes)) return std::strerror(ENOSPC);
  return "it could not be written in full";
}

}  // namespace

std::string WhyRefused(const std::string& path, ZCSVTable& table, bool libraryComplained) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "it is a directory";
  // Only a regular file is opened here: a FIFO would keep the tool waiting for
  // a writer (the library itself reads one without waiting, to its end).
  if (S_ISREG(status.st_mode)) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
      std::fclose(file);
    } else {
      return std::string("it cannot be read: ") + std::strerror(errno);
    }
  }
  if (libraryComplained) return "the library refused it (see its message above)";
  // A refused load leaves the table empty except when a record was wider
  // than the first: then it stops in the row of that record.
  if (!table.IsEmpty()) {
    return "row " + std::to_string(table.MaxRows() - 1) + " has more fields than the first row, which has " +
           std::to_string(table.MaxColumns());
  }
  return "it holds no text (it is empty, or holds nothing but a byte-order mark)";
}

std::string SavedName(const std::string& path) {
  const bool hasCsv = path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".csv") == 0;
  return hasCsv ? path : path + ".csv";
}

uint64_t SavedBytes(ZCSVTable& table) {
  uint64_t units = 1;
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    units += 1;
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      units += column > 0 ? 3 : 2;
      for (const ZChar* unit = table.Get(row, column); *unit != 0; ++unit) units += *unit == '"' ? 2 : 1;
    }
  }
  return 2 * units;
}

std::string WhyNotSaved(const std::string& saved, uint64_t bytes) {
  struct stat status;
  const bool existed = stat(saved.c_str(), &status) == 0;
  if (existed && S_ISDIR(status.st_mode)) return "it is a directory";
  // The system says why a file cannot be created or opened (a missing folder,
  // no permission). O_NONBLOCK: like the library, the tool does not wait for
  // a FIFO's reader.
  const int descriptor =
      open(saved.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL), 0666);
  if (descriptor < 0 && errno == ENXIO && existed && S_ISFIFO(status.st_mode)) {
    return "it is a FIFO that no one reads";
  }
  if (descriptor < 0) return std::strerror(errno);
  const std::string reason = WhyNotWritten(descriptor, bytes);
  close(descriptor);
  if (!existed) unlink(saved.c_str());
  return reason;
}

// A directory would otherwise be taken for the stem of a name: Save writes
// "DIR/.csv" for "DIR/" and "DIR.csv" beside DIR; an empty name would write
// ".csv".
std::string WhyNotAFileName(const std::string& output) {
  if (output.empty()) return "the name is empty; name the file to write";
  if (output.back() == '/') return "a name ending in '/' names a directory; name the file to write";
  struct stat status;
  if (stat(output.c_str(), &status) != 0) return std::string();
  if (S_ISDIR(status.st_mode)) return "it is a directory; name the file to write";
  // A device or a FIFO is not written at all: Save appends ".csv" to its name.
  if (!S_ISREG(status.st_mode) && SavedName(output) != output) {
    return "Save would write " + SavedName(output) + " instead, since the name does not end in .csv";
  }
  return std::string();
}

}  // namespace NTool
