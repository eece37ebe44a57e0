// memory_short.h -- makes memory run short for the engine's outside-sized
// allocations while it lives, the way a process under a memory limit sees it.
#pragma once
#include "engine/core/soft_alloc.h"

#include <cstdint>

class MemoryShort {
public:
    // Every such allocation above bytes fails until this is destroyed.
    explicit MemoryShort(size_t bytes) { SoftAlloc::limitForTests(bytes); }
    ~MemoryShort() { SoftAlloc::limitForTests(SIZE_MAX); }
    MemoryShort(const MemoryShort&) = delete;
    MemoryShort& operator=(const MemoryShort&) = delete;
};
