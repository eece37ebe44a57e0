// files.cpp -- whole-file reading, file sizes, and paths as shown texts.
#include "engine/core/files.h"

#include "engine/core/soft_alloc.h"
#include "engine/platform/folders.h"
#include "engine/platform/latin1.h"

#include <cstdio>

namespace Files {

bool readFile(const std::string& path, std::string& output, uint64_t maxSize)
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
        const long size = std::ftell(f);
        std::string buffer;
        // The size is checked before anything is allocated for it.
        if (size > 0 && uint64_t(size) <= maxSize && std::fseek(f, 0, SEEK_SET) == 0
            && SoftAlloc::resize(buffer, size_t(size))) {
            if (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
                output.swap(buffer);
                ok = true;
            }
        }
    }
    std::fclose(f);
    return ok;
}

bool fileSize(const std::string& path, uint64_t& size)
{
    return !path.empty() && Platform::regularFileSize(path, size);
}

std::string shownPath(const std::string& path) { return Platform::utf8ToLatin1(path.c_str()); }

} // namespace Files
