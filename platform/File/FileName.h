// Names of files as the operating system takes them, made from UTF-16 paths.

#ifndef TAVREL_PLATFORM_FILE_FILENAME_H_
#define TAVREL_PLATFORM_FILE_FILENAME_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <string>

namespace NFile {

#if defined(_WIN32)
typedef std::wstring ZFileName;  // the wide path, in its verbatim form when long
#else
typedef std::string ZFileName;  // UTF-8
#endif

// Units a temporary name beside a file ("." NAME "." twelve letters ".tmp")
// adds at most to the file's own name.
const size_t kTemporaryNameExtra = 18;

// Stores in `name` the platform's name for `path`: its UTF-8 encoding on
// POSIX; on Windows the wide path itself, or its verbatim form where Windows
// would refuse it or a temporary name beside it (see LongPathName). Returns
// false, `name` then holding anything, when a UTF-8 name is wanted and `path`
// is not well-formed UTF-16 (an unpaired surrogate), so it names no file.
bool ToFileName(const ZText& path, ZFileName* name);

// Windows refuses a name of this many UTF-16 units or more in a program that
// is not long-path aware (the default), unless the name is verbatim ("\\?\").
const size_t kShortPathLimit = 260;

// The name Windows is to be given for `path`, whose full path is `fullPath`
// (as GetFullPathNameW makes it: absolute, "." and ".." resolved, "\" between
// components; empty when it could not be made). `path` itself when it is
// already verbatim ("\\?\") or a device path ("\\.\"), when the full path and
// any temporary name beside it stay below kShortPathLimit, or when the full
// path is neither on a drive nor a UNC share; else the verbatim form of the
// full path: "\\?\C:\..." or "\\?\UNC\server\share\...". Pure, so that every
// platform tests it; only Windows uses it.
ZText LongPathName(const ZText& path, const ZText& fullPath);

}  // namespace NFile

#endif  // TAVREL_PLATFORM_FILE_FILENAME_H_
