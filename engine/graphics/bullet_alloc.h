// bullet_alloc.h -- the physics code's one way to make and delete Bullet
// objects: in Bullet's 16-byte-aligned memory, null when there is none.
#pragma once
#include <LinearMath/btAlignedAllocator.h>

#include <new>
#include <utility>

namespace Physics {

// A T built in aligned memory; null when the memory cannot be had.
template <class T, class... Args>
T* alignedNew(Args&&... args)
{
    void* memory = btAlignedAlloc(sizeof(T), 16);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

// Destroys an object made by alignedNew and nulls the pointer; null is fine.
template <class T>
void alignedDelete(T*& object)
{
    if (object) {
        object->~T();
        btAlignedFree(static_cast<void*>(object));
    }
    object = nullptr;
}

} // namespace Physics
