#include "platform/File/FileName.h"

namespace NFile {

namespace {

// True when `text` starts with `prefix`, an ASCII literal.
bool StartsWith(const ZText& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != 0; ++i) {
    if (i == text.size() || text[i] != ZChar(prefix[i])) return false;
  }
  return true;
}

bool IsAsciiLetter(ZChar unit) { return (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z'); }

}  // namespace

ZText LongPathName(const ZText& path, const ZText& fullPath) {
  const char kVerbatim[] = "\\\\?\\";
  if (StartsWith(path, kVerbatim) || StartsWith(path, "\\\\.\\")) return path;
  if (fullPath.size() + kTemporaryNameExtra < kShortPathLimit) return path;
  if (fullPath.size() >= 3 && IsAsciiLetter(fullPath[0]) && fullPath[1] == ':' && fullPath[2] == '\\') {
    return TAVREL_TEXT("\\\\?\\") + fullPath;
  }
  // A UNC path, "\\server\share\...", but not a device or verbatim one.
  if (StartsWith(fullPath, "\\\\") && !StartsWith(fullPath, kVerbatim) && !StartsWith(fullPath, "\\\\.\\")) {
    return TAVREL_TEXT("\\\\?\\UNC\\") + fullPath.substr(2);
  }
  return path;
}

}  // namespace NFile
