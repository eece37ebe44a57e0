// folders.h -- what the engine needs from the file system besides plain
// reading and writing: listing a folder, making one, the kind of a path, cutting a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct FolderEntry {
    std::string name;
    bool isFolder;
    uint64_t size; // bytes; 0 for a folder
};

// Every entry of the folder, "." and ".." included, sorted by name byte for
// byte so listings are stable. False, with entries emptied, when it cannot be read.
bool listFolder(const std::string& folder, std::vector<FolderEntry>& entries);
// Creates one folder (permissions 0777 less the umask). False when that fails.
bool makeFolder(const char* path);
// True when path names a regular file, links followed. False otherwise.
bool isRegularFile(const std::string& path);
// The size in bytes of the regular file at path, links followed. False, size
// untouched, for anything else or a path that cannot be looked up.
bool regularFileSize(const std::string& path, uint64_t& size);
// Cuts (or extends with zeros) the file at path to length bytes. False on failure.
bool truncateFile(const std::string& path, uint64_t length);

} // namespace Platform
