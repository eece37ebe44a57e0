// uint_array.h -- a small growable array of 32-bit values with a tag.
#pragma once
#include <cstdint>

class UIntArray {
public:
    UIntArray() = default;
    ~UIntArray();
    UIntArray(const UIntArray&) = delete;
    UIntArray& operator=(const UIntArray&) = delete;

    // Appends n values after the present ones. False when n is 0, values is
    // null, the count would overflow or the memory cannot be had; the array
    // is then unchanged.
    bool append(const uint32_t* values, uint32_t n);
    // The value at index, or 0 when index is not below the count.
    uint32_t at(uint32_t index) const;
    void setTag(int32_t tag) { tag_ = tag; }
    int32_t tag() const { return tag_; }
    uint32_t count() const { return count_; }

private:
    int32_t tag_ = 0;
    uint32_t* data_ = nullptr;
    uint32_t count_ = 0;
};
