// pack_reader.h -- opens a resource-pack file by its trailer and index and
// reads entries by name: whole, one block, or a byte range; lists the names.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

struct PackEntry {
    std::string name;
    uint32_t dataOffset;
    uint32_t size; // uncompressed, as the index says; each block holds exactly its share
    uint32_t blockCount;
    uint32_t sizeTableOffset;
    uint32_t sizeTableLength; // 2 x blockCount
    std::string sizeTable;    // loaded on the entry's first block read
};

class PackReader {
public:
    PackReader() = default;
    ~PackReader();
    PackReader(const PackReader&) = delete;
    PackReader& operator=(const PackReader&) = delete;

    // Opens a pack, keeping the password for enciphered blocks. False (and
    // closed) for a file that is not a pack.
    bool openWithPassword(const std::string& path, const std::string& password);
    bool open(const std::string& path);
    // Closes the file, forgets entries and password; block size 1.
    void close();
    bool isOpen() const { return file_ != nullptr; }
    uint32_t blockSize() const { return blockSize_; }
    const std::vector<PackEntry>& entries() const { return entries_; }

    // names = every entry name in index order (none when closed).
    void listNames(std::vector<std::string>& names) const;
    // The uncompressed bytes of block n (from 1) of the first entry so named.
    // A closed reader, a name of 0 or over 113 bytes, or n = 0 leave output
    // unchanged; every later failure empties it. Every read path refuses an
    // entry whose numbers do not fit the file's layout, and a block that is not
    // whole to its last stored byte or not its share of the entry's size, so
    // damaged numbers never pass another block's bytes off as this one's.
    bool readBlock(const std::string& name, std::string& output, uint32_t n);
    // The whole entry: all of its K blocks in order. A lowered K reads fewer,
    // and is still true: a caller that needs every byte compares the output's
    // length with the entry's size.
    // False, with output empty, when any of them cannot be read, or when they
    // would hold more than the largest entry (refused before reading).
    bool readEntry(const std::string& name, std::string& output);
    // length bytes of the entry from byte offset; true when all of them were there.
    bool readRange(const std::string& name, std::string& output, uint32_t offset, uint32_t length);
    // The index record of the first entry so named, as the index gives it
    // (its size table not loaded before a read); null when none is listed.
    const PackEntry* entry(const std::string& name) const;

private:
    PackEntry* find(const std::string& name);
    // Reads the entry's size table once, and keeps it only when the entry's
    // numbers fit the file's layout (see docs/pack-format.md).
    bool loadSizeTable(PackEntry& e);

    FILE* file_ = nullptr;
    uint64_t indexAt_ = 0; // where the index begins; every size table ends before it
    std::vector<PackEntry> entries_;
    std::unordered_map<std::string, size_t> firstByName_;
    std::string password_;
    uint32_t blockSize_ = 1;
    std::string buffer_; // 2 x block size, allocated at the first block read
};
