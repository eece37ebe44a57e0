// uint_array.cpp -- the growable array: every append reallocates exactly.
#include "engine/core/uint_array.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <new>

UIntArray::~UIntArray()
{
    delete[] data_;
    data_ = nullptr;
    count_ = 0;
    tag_ = 0;
}

bool UIntArray::append(const uint32_t* values, uint32_t n)
{
    if (n == 0 || !values)
        return false;
    // The new count must fit the 32-bit count, and its bytes a size_t.
    if (n > std::numeric_limits<uint32_t>::max() - count_)
        return false;
    const uint64_t total = uint64_t(count_) + n;
    if (total > std::numeric_limits<size_t>::max() / sizeof(uint32_t))
        return false;
    uint32_t* grown = new (std::nothrow) uint32_t[size_t(total)];
    if (!grown)
        return false;
    if (count_)
        std::memcpy(grown, data_, size_t(count_) * sizeof(uint32_t));
    std::memcpy(grown + count_, values, size_t(n) * sizeof(uint32_t));
    delete[] data_;
    data_ = grown;
    count_ = uint32_t(total);
    return true;
}

uint32_t UIntArray::at(uint32_t index) const
{
    return data_ && index < count_ ? data_[index] : 0;
}
