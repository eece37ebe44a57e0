// directory_lister.h -- walks the entries of one folder: name, extension,
// full path, size and whether each is a file. Entries come sorted by name.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/folders.h"

class DirectoryLister {
public:
    DirectoryLister() = default;
    ~DirectoryLister() = default;

    // Starts listing folder (the working directory when null or empty).
    // True when it has at least one entry; the first comes with next().
    bool open(const char* folder);
    // Makes the next entry current; false at the end.
    bool next();
    // The current entry's name; empty without an entry.
    const char* name() const;
    // Text after the last '.' that is not the name's first byte; else empty.
    std::string extension();
    // Folder, '/', name; the name alone for the working directory; empty without an entry.
    std::string fullPath();
    // Size modulo 2^32; 0 for a folder or without an entry.
    uint32_t size() const;
    // True unless the current entry is a folder (also true without an entry).
    bool isFile() const;
    // Ends the listing and returns to the new state.
    void close();
    // Creates one folder; true on success.
    static bool createDirectory(const char* path);

private:
    const Platform::FolderEntry* current() const;

    std::vector<Platform::FolderEntry> entries_;
    bool open_ = false;
    bool valid_ = false;
    bool firstPending_ = true;
    size_t index_ = 0;
    std::string extension_;
    std::string fullPath_;
    std::string folder_;
};
