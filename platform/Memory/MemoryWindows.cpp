#include "platform/Memory/Memory.h"

#include <windows.h>

#include <algorithm>

namespace NMemory {

uint64_t ObtainableBytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return UINT64_MAX;
  // ullTotalPageFile is the commit limit: memory plus page files.
  return std::min<uint64_t>(status.ullAvailVirtual, status.ullTotalPageFile);
}

}  // namespace NMemory
