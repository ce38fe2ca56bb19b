#include "platform/Memory/Memory.h"

#include <sys/resource.h>
#if defined(__linux__)
#include <sys/sysinfo.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace NMemory {

namespace {

// The number a cgroup file at `path` holds; UINT64_MAX for "max", a file
// that cannot be read, or anything else.
uint64_t CgroupLimit(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word) || word.empty() || word.find_first_not_of("0123456789") != std::string::npos)
    return UINT64_MAX;
  return std::strtoull(word.c_str(), nullptr, 10);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

// The least of memory.max (plus memory.swap.max up to `swap`, the swap the
// machine has) over the process's cgroup v2 and its ancestors; UINT64_MAX
// without cgroup v2 or a limit.
uint64_t ControlGroupBytes(uint64_t swap) {
  std::ifstream in("/proc/self/cgroup");
  std::string line;
  const std::string unified = "0::";
  while (std::getline(in, line) && line.compare(0, unified.size(), unified) != 0) {
  }
  if (!in || line.size() <= unified.size()) return UINT64_MAX;
  std::string group = line.substr(unified.size());
  uint64_t least = UINT64_MAX;
  for (;;) {
    const std::string folder = "/sys/fs/cgroup" + (group == "/" ? std::string() : group);
    const uint64_t memory = CgroupLimit(folder + "/memory.max");
    if (memory != UINT64_MAX) {
      least =
          std::min(least, SaturatingAdd(memory, std::min(swap, CgroupLimit(folder + "/memory.swap.max"))));
    }
    if (group == "/" || group.empty()) return least;
    const size_t slash = group.rfind('/');
    group.resize(slash == 0 ? 1 : slash);
  }
}

}  // namespace

uint64_t ObtainableBytes() {
  uint64_t least = UINT64_MAX;
  if (UINTPTR_MAX < UINT64_MAX) least = uint64_t(UINTPTR_MAX) + 1;  // a 32-bit address space
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    least = std::min<uint64_t>(least, limit.rlim_cur);
  }
  uint64_t swap = UINT64_MAX;
#if defined(__linux__)
  struct sysinfo machine;
  if (sysinfo(&machine) == 0) {
    swap = uint64_t(machine.totalswap) * machine.mem_unit;
    least = std::min(least, SaturatingAdd(uint64_t(machine.totalram) * machine.mem_unit, swap));
  }
#endif
  return std::min(least, ControlGroupBytes(swap));
}

}  // namespace NMemory
