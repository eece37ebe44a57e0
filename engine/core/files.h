// files.h -- reading a whole file into a byte string.
#pragma once
#include <string>

namespace Files {

// Reads the whole regular file at path into output (zero bytes included).
// False for an empty path (output untouched), and for a file that is not a
// regular file, cannot be opened, is empty or reads short (output emptied).
bool readFile(const std::string& path, std::string& output);

} // namespace Files
