// The most memory this process can ever hold at once, from limits that hold
// for its lifetime rather than from what happens to be free at the moment.

#ifndef TAVREL_PLATFORM_MEMORY_MEMORY_H_
#define TAVREL_PLATFORM_MEMORY_MEMORY_H_

#include <cstdint>

namespace NMemory {

// The least of: the process's address space (its limit, RLIMIT_AS, and on a
// 32-bit target the address space itself), the memory its control group may
// use with swap (cgroup v2's memory.max and memory.swap.max, at every level),
// and the machine's memory plus swap. On Windows: the virtual address space
// still free to the process, and the system's commit limit. Each call asks
// the system anew, so a limit set since the last call counts.
uint64_t ObtainableBytes();

}  // namespace NMemory

#endif  // TAVREL_PLATFORM_MEMORY_MEMORY_H_
