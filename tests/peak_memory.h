// peak_memory.h -- the process's resident memory and its peak since a reset,
// from /proc, so a test can bound what a call costs without timing it.
#pragma once
#include <fstream>
#include <string>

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

// Starts a new peak at the memory resident now.
inline void reset() { std::ofstream("/proc/self/clear_refs") << "5"; }
inline long residentKb() { return statusKb("VmRSS"); }
inline long peakKb() { return statusKb("VmHWM"); }

// The growth of the peak over the resident memory while f runs, in KiB.
template <class F> long growthKb(F f)
{
    const long before = residentKb();
    reset();
    f();
    return peakKb() - before;
}

} // namespace PeakMemory
