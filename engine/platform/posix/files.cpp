// files.cpp -- the program file's path on Linux.
#include "engine/platform/files.h"

#include <climits>
#include <unistd.h>

namespace Platform {

bool programPath(std::string& path)
{
    path.clear();
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // A result that fills the buffer may have been cut: refuse it rather
    // than hand out a wrong folder.
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return false;
    path.assign(buffer, size_t(n));
    return true;
}

} // namespace Platform
