// log.h -- diagnostic text to "log.txt" (appended) or to the standard output,
// through the engine's own small printf-like formatter.
#pragma once
#include <cstdio>
#include <string>

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Closes the file if open and restores the defaults: "log.txt", to file, enabled.
    void close();
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    void setToFile(bool toFile) { toFile_ = toFile; }
    // Sets to-file; the path changes only while no file is open, and never to a null or empty one.
    void setOutput(bool toFile, const char* path);
    // Writes the formatted text and flushes. Conversions: %c char, %d int32,
    // %f double, %l uint32, %x uint32 as 0x%08x, %s C string, %v Math::Vector3D*,
    // %3 QOLM_Float3*, %q Math::Quaternion*; '%' and any other letter write
    // that letter. Nothing for a null or empty format, or while disabled; a
    // file that cannot be opened makes the write do nothing. True when the
    // whole text went out and was flushed; false when it did not (nothing
    // written, or a write that failed, as on a full disk), so that a caller
    // may put it elsewhere.
    bool write(const char* format, ...);

private:
    std::FILE* file_ = nullptr;
    std::string path_ = "log.txt";
    bool toFile_ = true;
    bool enabled_ = true;
};
