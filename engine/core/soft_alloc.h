// soft_alloc.h -- growing byte strings to sizes that come from outside (a
// file's length, a pack's entry) so that memory the process cannot have is a
// false result for the caller, never the end of the program.
#pragma once
#include <cstddef>
#include <string>

namespace SoftAlloc {

// Resizes bytes to size (new bytes are zero). False, bytes unchanged, when the memory cannot be had.
bool resize(std::string& bytes, size_t size);
// Appends length bytes from more. False, bytes unchanged, when the memory cannot be had.
bool append(std::string& bytes, const char* more, size_t length);

// Test hook: from now on every growth above bytes (the size asked for) fails
// as if memory had run out. SIZE_MAX, the default, lets everything through.
void limitForTests(size_t bytes);

} // namespace SoftAlloc
