// peak_memory.h -- the process's resident memory and its peak since a reset,
// from /proc, so a test can bound what a call costs without timing it.
#pragma once
#include <malloc.h>

#include <fstream>
#include <string>

// AddressSanitizer's own: empties its quarantine of freed blocks into the
// system. Absent from a build without it.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

namespace PeakMemory {

// A "Vm...:" line of /proc/self/status in KiB, -1 when missing.
inline long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(key) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// Starts a new peak at the memory resident now. Freed memory still held by
// the allocator goes back to the system first: a cost measured after another
// would otherwise reuse its pages unseen, and the peak would not move.
inline void reset()
{
    if (__sanitizer_purge_allocator)
        __sanitizer_purge_allocator();
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
inline long residentKb() { return statusKb("VmRSS"); }
inline long peakKb() { return statusKb("VmHWM"); }

// The growth of the peak over the resident memory while f runs, in KiB.
template <class F> long growthKb(F f)
{
    reset();
    const long before = residentKb();
    f();
    return peakKb() - before;
}

} // namespace PeakMemory
