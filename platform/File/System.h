// The operating system's file calls the file layer is made of, one file of
// them for each platform: SystemPosix.cpp and SystemWindows.cpp.

#ifndef TAVREL_PLATFORM_FILE_SYSTEM_H_
#define TAVREL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>

#include "platform/File/File.h"

namespace NFile {
namespace NSystem {

// Opens `name` for reading without waiting for a writer, then makes reads
// wait for data again. Returns the descriptor, or -1.
int OpenForReading(const ZFileName& name);
// Opens `name` for writing, created or emptied, without waiting for a reader
// (a FIFO without one fails), then makes writes wait again. Returns the
// descriptor, or -1.
int OpenForWriting(const ZFileName& name);

// Reads at most `count` bytes into `bytes`, retrying an interrupted call.
// Returns the number read (fewer from a pipe), 0 at the end, -1 on an error.
std::ptrdiff_t Read(int descriptor, char* bytes, size_t count);
// Writes at most `count` bytes of `bytes`, retrying an interrupted call.
// Returns the number written, -1 on an error.
std::ptrdiff_t Write(int descriptor, const char* bytes, size_t count);
// Closes `descriptor`; false when the system reports a failure.
bool Close(int descriptor);

// The size of the regular file open at `descriptor`; 0 for anything else.
size_t RegularFileSize(int descriptor);

}  // namespace NSystem
}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_SYSTEM_H_
