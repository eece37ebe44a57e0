// failing_allocator.cpp -- malloc, calloc, realloc, the aligned forms and every
// form of operator new and delete, replaced for the whole program (libraries
// such as zlib and libmikmod included) and handed on to the C library's own
// allocator. Only the arming thread's allocations are counted, so the n-th
// is the same allocation in every run.
#include "tests/alloc_failure/failing_allocator.h"

#include <cerrno>
#include <cstdlib>
#include <new>

extern "C" {
// These are glibc's internal allocator entry points. Calling them lets the replacements below
// reach the real allocator without recursing into themselves.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Because this flag is thread_local, only the arming thread's allocations are counted. The
// counters below are ordinary globals that counted() and failed() read.
thread_local bool t_armed = false;
size_t g_failAt = 0;
FailingAllocator::Mode g_mode = FailingAllocator::Mode::Nth;
size_t g_counted = 0;
size_t g_failed = 0;

// Counts one allocation of the arming thread; false when it is to fail.
bool granted()
{
    if (!t_armed)
        return true;
    ++g_counted;
    // Nth fails only the n-th counted allocation, while NthOnward fails that one and every one
    // after it. With n = 3 and NthOnward, allocations 1 and 2 succeed and 3, 4 and onward fail.
    // With n = 0, Nth never fails, because the count is at least 1 by this point, whereas
    // NthOnward fails every allocation.
    const bool fails = g_counted == g_failAt || (g_mode == FailingAllocator::Mode::NthOnward && g_counted > g_failAt);
    if (fails)
        ++g_failed;
    return !fails;
}

void* failed()
{
    // Sets errno to ENOMEM, as the C library does when it runs out of memory.
    errno = ENOMEM;
    return nullptr;
}

void* newBlock(size_t size)
{
    if (!granted())
        return nullptr;
    // A zero size is raised to one byte so that operator new still returns a distinct non-null
    // pointer.
    return __libc_malloc(size ? size : 1);
}

void* newAlignedBlock(size_t size, std::align_val_t alignment)
{
    if (!granted())
        return nullptr;
    // memalign takes the alignment as its first argument and the size as its second.
    return __libc_memalign(size_t(alignment), size ? size : 1);
}

} // namespace

namespace FailingAllocator {

void arm(size_t n, Mode mode)
{
    g_failAt = n;
    g_mode = mode;
    g_counted = 0;
    g_failed = 0;
    t_armed = true;
}

void disarm() { t_armed = false; }
size_t counted() { return g_counted; }
size_t failed() { return g_failed; }

} // namespace FailingAllocator

extern "C" {

// Every malloc on the armed thread is counted, including calls made from inside libraries.
void* malloc(size_t size) { return granted() ? __libc_malloc(size) : failed(); }

void* calloc(size_t count, size_t size) { return granted() ? __libc_calloc(count, size) : failed(); }

// A zero size is passed on without being counted, so it never fails; any other size counts as one
// allocation.
void* realloc(void* block, size_t size)
{
    // A failed realloc leaves the old block where it was.
    if (size == 0 || granted())
        return __libc_realloc(block, size);
    return failed();
}

// Frees are never counted, so blocks allocated before arming are released normally.
void free(void* block) { __libc_free(block); }

void* memalign(size_t alignment, size_t size) { return granted() ? __libc_memalign(alignment, size) : failed(); }

void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, size_t alignment, size_t size)
{
    // posix_memalign reports failure through its return value instead of errno, and leaves *out
    // unchanged when it fails.
    if (!granted())
        return ENOMEM;
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

} // extern "C"

void* operator new(size_t size)
{
    if (void* block = newBlock(size))
        return block;
    // The throwing forms turn a refused block into std::bad_alloc, while the nothrow forms below
    // return null instead.
    throw std::bad_alloc();
}

void* operator new[](size_t size) { return operator new(size); }

void* operator new(size_t size, const std::nothrow_t&) noexcept { return newBlock(size); }

void* operator new[](size_t size, const std::nothrow_t&) noexcept { return newBlock(size); }

void* operator new(size_t size, std::align_val_t alignment)
{
    if (void* block = newAlignedBlock(size, alignment))
        return block;
    throw std::bad_alloc();
}

void* operator new[](size_t size, std::align_val_t alignment) { return operator new(size, alignment); }

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newAlignedBlock(size, alignment);
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return newAlignedBlock(size, alignment);
}

// Every form of delete goes to __libc_free, whatever size or alignment it is given, because every
// block comes from __libc_malloc or __libc_memalign.
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }
