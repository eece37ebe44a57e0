// soft_alloc.h -- growing byte strings to sizes that come from outside (a
// file's length, a pack's entry) so that memory the process cannot have is a
// false result for the caller, never the end of the program.
#pragma once
#include <cstddef>
#include <new>
#include <string>

namespace SoftAlloc {

// Resizes bytes to size (new bytes are zero). False, bytes unchanged, when the memory cannot be had.
bool resize(std::string& bytes, size_t size);
// Appends length bytes from more. False, bytes unchanged, when the memory cannot be had.
bool append(std::string& bytes, const char* more, size_t length);
// Replaces bytes by length bytes from from (which must not lie inside bytes).
// False, bytes unchanged, when the memory cannot be had.
bool assign(std::string& bytes, const char* from, size_t length);
// Makes room for capacity bytes, so that growing up to it allocates nothing.
// False, bytes unchanged, when the memory cannot be had.
bool reserve(std::string& bytes, size_t capacity);

// Runs step, which allocates through the standard library (a container's
// growth, a thread's start-up); false when the memory could not be had. What
// step changed before that stays as the standard library leaves it after a
// failed allocation.
template <class Step> bool attempt(Step step)
{
    try {
        step();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Test hook: from now on every growth above bytes (the size asked for) fails
// as if memory had run out. SIZE_MAX, the default, lets everything through.
void limitForTests(size_t bytes);

} // namespace SoftAlloc
