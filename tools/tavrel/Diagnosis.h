// Why the library refused a file or could not save a table, found out after
// the fact by the tool (the library itself only answers false), and what
// Save makes of a name.

#ifndef TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_
#define TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <string>

namespace NTool {

// Why the library may have refused to load `path` into `table`, which the
// refused Load left as it is; `libraryComplained` when the library logged a
// message on the way.
std::string WhyRefused(const std::string& path, ZCSVTable& table, bool libraryComplained);

// The name Save writes to: `path`, with ".csv" appended unless it ends so in
// any letter case.
std::string SavedName(const std::string& path);

// The size of the file Save writes for `table`: UTF-16, a byte-order mark,
// every field quoted with its quotation marks doubled, a separator between
// fields and a carriage return after each row.
uint64_t SavedBytes(ZCSVTable& table);

// Why Save could not write the `bytes` bytes of `saved` (a SavedName), found
// by trying what it tried.
std::string WhyNotSaved(const std::string& saved, uint64_t bytes);

// Why `output` cannot name the file that convert writes, found before
// anything is loaded; empty when it can.
std::string WhyNotAFileName(const std::string& output);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_DIAGNOSIS_H_
