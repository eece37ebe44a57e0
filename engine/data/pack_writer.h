// pack_writer.h -- appends named files to an existing resource-pack file and
// writes the index and trailer behind them, plain or under a password.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class PackWriter {
public:
    // Closed, block size 4000.
    PackWriter();
    // Closed, block size clamped to 1000..50000.
    explicit PackWriter(uint32_t blockSize);
    ~PackWriter();
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;

    // Clamped to 1000..50000; ignored while a file is open.
    void setBlockSize(uint32_t size);
    uint32_t blockSize() const { return blockSize_; }

    // Opens an existing file for update, positioned at its end; never creates
    // one. False, and closed, when it cannot be opened (or memory for its path
    // and the password cannot be had).
    bool openWithPassword(const std::string& path, const std::string& password);
    bool open(const std::string& path);
    // Queues one entry. False for a closed writer, a name that is empty, longer
    // than 113 bytes or holds a zero byte, an empty path, a full queue (65535),
    // a source file larger than a pack entry may be (a reader would refuse it),
    // or no memory to queue it.
    // The source is not read yet.
    bool add(const std::string& name, const std::string& sourcePath);
    // Stores every queued entry, then the index and trailer, printing one
    // progress line per entry. On any failure, memory running short included,
    // the file is cut back to its length before the call. Closes the writer
    // whenever it had work to do.
    bool write();
    // write() without any output.
    bool writeQuiet();
    // Closes without writing; clears the password and the queue.
    void close();

private:
    bool writeAll(bool verbose);
    bool storeEntry(const std::string& name, const std::string& sourcePath, std::string& chunk, std::string& index);

    FILE* file_ = nullptr;
    std::string path_;
    std::string password_;
    std::vector<std::pair<std::string, std::string>> queue_; // (entry name, source path)
    uint32_t blockSize_;
};
