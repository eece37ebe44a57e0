// files.h -- what the engine needs to know about the program file.
#pragma once
#include <string>

namespace Platform {

// Full path of the running program (from /proc/self/exe). False, with the
// path emptied, when it cannot be read or does not fit the engine's limit.
bool programPath(std::string& path);

} // namespace Platform
