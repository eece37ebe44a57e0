// files.h -- reading a whole file into a byte string.
#pragma once
#include <cstdint>
#include <string>

namespace Files {

// Reads the whole regular file at path into output (zero bytes included).
// False for an empty path (output untouched), and for a file that is not a
// regular file, cannot be opened, is empty, is larger than maxSize or than
// the memory the process can have, or reads short (output emptied).
bool readFile(const std::string& path, std::string& output, uint64_t maxSize = UINT64_MAX);

} // namespace Files
