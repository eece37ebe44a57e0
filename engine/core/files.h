// files.h -- reading a whole file into a byte string, its size, and its
// path as a text to show.
#pragma once
#include <cstdint>
#include <string>

namespace Files {

// Reads the whole regular file at path into output (zero bytes included).
// False for an empty path (output untouched), and for a file that is not a
// regular file, cannot be opened, is empty, is larger than maxSize or than
// the memory the process can have, or reads short (output emptied).
bool readFile(const std::string& path, std::string& output, uint64_t maxSize = UINT64_MAX);
// The size in bytes of the regular file at path (links followed); false when there is none.
bool fileSize(const std::string& path, uint64_t& size);
// The path as a Latin-1 text, as boxes and pictures show texts (the system
// names files in UTF-8): a character Latin-1 lacks becomes '?'.
std::string shownPath(const std::string& path);

} // namespace Files
