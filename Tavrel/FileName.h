// Turns a table's UTF-16 path into the name the platform's file streams open.

#ifndef TAVREL_TAVREL_FILENAME_H_
#define TAVREL_TAVREL_FILENAME_H_

#include <Tavrel/Tavrel.h>

#include <string>

#if defined(_WIN32)
typedef std::wstring ZFileName;  // the wide path itself
#else
typedef std::string ZFileName;  // UTF-8
#endif

// Stores in `name` the platform's name for `path`: the wide path itself on
// Windows, its UTF-8 encoding elsewhere. Returns false, leaving `name`
// unspecified, when a UTF-8 name is wanted and `path` is not well-formed
// UTF-16 (an unpaired surrogate), so it names no file.
bool ToFileName(const std::basic_string<ZChar>& path, ZFileName* name);

#endif  // TAVREL_TAVREL_FILENAME_H_
