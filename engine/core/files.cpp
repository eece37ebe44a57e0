// files.cpp -- whole-file reading.
#include "engine/core/files.h"

#include "engine/platform/folders.h"

#include <cstdio>

namespace Files {

bool readFile(const std::string& path, std::string& output)
{
    if (path.empty())
        return false;
    output.clear();
    // Folders, pipes and devices would open and then misreport their size or block.
    if (!Platform::isRegularFile(path))
        return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            std::string buffer(size_t(size), '\0');
            if (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
                output.swap(buffer);
                ok = true;
            }
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace Files
