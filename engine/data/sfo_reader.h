// sfo_reader.h -- reads the handheld console's parameter files (header, entry
// index, key table, data table) and walks their entries by position.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class SfoReader {
public:
    SfoReader() = default;
    ~SfoReader() = default;
    SfoReader(const SfoReader&) = delete;
    SfoReader& operator=(const SfoReader&) = delete;

    // Reads the whole file. False, empty, when it cannot be read, lacks the
    // 20-byte header and its magic, or its entry index does not fit in it.
    bool load(const char* path);
    // As load, from bytes in memory (copied).
    bool loadBytes(const uint8_t* bytes, size_t size);
    // Back to the empty state, releasing the file.
    void close();
    uint32_t count() const { return count_; }
    // First call after load or rewind: selects entry 0, true when there are
    // entries. Then: the next entry and true, or false staying on the last.
    bool next();
    // Before the first entry again.
    void rewind();
    // Selects entry i when it is below the count; false, unchanged, otherwise.
    bool seek(uint32_t i);
    // The current entry's data inside the file; null past the end or when the
    // entry's data lies outside the file.
    const uint8_t* data() const;
    // The current entry's data length; 0 where data() is null.
    uint32_t length() const;
    // 0 text, 1 integer, 2 raw bytes, 3 anything else (also where data() is null).
    int kind() const;

private:
    // Takes the buffer when it holds a valid header and index; else stays empty.
    bool adopt(std::unique_ptr<uint8_t[]> bytes, size_t size);
    // The current entry's 16 index bytes; null past the end.
    const uint8_t* entry() const;
    // Whether the current entry's data lies inside the file.
    bool dataInside() const;

    uint32_t count_ = 0;
    size_t indexStart_ = 0;
    uint32_t dataTable_ = 0;
    std::unique_ptr<uint8_t[]> file_;
    size_t size_ = 0;
    uint32_t current_ = 0;
    bool beforeFirst_ = true;
};
