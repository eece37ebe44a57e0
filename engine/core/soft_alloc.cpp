// soft_alloc.cpp -- the one place where a failed allocation of the standard
// strings is caught and turned into a result.
#include "engine/core/soft_alloc.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace SoftAlloc {

namespace {

std::atomic<size_t> g_limit{SIZE_MAX};

// Runs one growth of bytes to total bytes; false when it cannot be had.
template <class Grow> bool grow(std::string& bytes, size_t total, Grow step)
{
    if (total > g_limit.load(std::memory_order_relaxed) || total > bytes.max_size())
        return false;
    try {
        step();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

} // namespace

bool resize(std::string& bytes, size_t size)
{
    return grow(bytes, size, [&] { bytes.resize(size); });
}

bool append(std::string& bytes, const char* more, size_t length)
{
    if (length > SIZE_MAX - bytes.size())
        return false;
    return grow(bytes, bytes.size() + length, [&] { bytes.append(more, length); });
}

bool assign(std::string& bytes, const char* from, size_t length)
{
    return grow(bytes, length, [&] { bytes.assign(from, length); });
}

bool reserve(std::string& bytes, size_t capacity)
{
    return grow(bytes, capacity, [&] { bytes.reserve(capacity); });
}

void limitForTests(size_t bytes) { g_limit.store(bytes, std::memory_order_relaxed); }

} // namespace SoftAlloc
