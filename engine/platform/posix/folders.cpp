// folders.cpp -- folder listing and path kinds on POSIX.
#include "engine/platform/folders.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// On failure the list is left empty. The "." and ".." entries that readdir gives are kept, not
// filtered out.
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        FolderEntry entry{e->d_name, false, 0};
        struct stat st {};
        // Links are followed; a dangling one shows as an empty file.
        if (fstatat(fd, e->d_name, &st, 0) == 0) {
            entry.isFolder = S_ISDIR(st.st_mode);
            entry.size = entry.isFolder ? 0 : uint64_t(st.st_size);
        }
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    // The names are compared as std::string, which orders by byte value, so "B" sorts before "a".
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

bool makeFolder(const char* path)
{
    // A null path fails without calling mkdir. A path that already exists fails too, and the umask
    // trims the mode.
    return path && mkdir(path, 0777) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool regularFileSize(const std::string& path, uint64_t& size)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The size is written only on success.
    size = uint64_t(st.st_size);
    return true;
}

bool truncateFile(const std::string& path, uint64_t length)
{
    // A length past the current end makes the file longer, filled with zeros.
    return truncate(path.c_str(), off_t(length)) == 0;
}

} // namespace Platform
