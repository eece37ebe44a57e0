// failing_allocator.h -- this program's own malloc family and operator new,
// which can make the n-th allocation fail (and, if asked, every one after it),
// counted on the thread that armed them from the moment they were armed.
#pragma once
#include <cstddef>

namespace FailingAllocator {

enum class Mode {
    Nth,       // only the n-th allocation fails
    NthOnward, // the n-th and every later one fail: memory is gone
};

// Starts counting this thread's allocations; the n-th (1-based) fails as the mode says.
void arm(size_t n, Mode mode);
// Stops counting; every allocation succeeds again.
void disarm();
// Allocations counted since arm().
size_t counted();
// How many of them were made to fail.
size_t failed();

} // namespace FailingAllocator
