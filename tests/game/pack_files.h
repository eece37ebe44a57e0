// pack_files.h -- packs for the game tests: copies of the packs the build
// makes, and small packs written from named byte strings.
#pragma once
#include "../temp_dir.h"
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "engine/data/pack_writer.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace GameTest {

// The file of pack n (0 common, 1.. themes) that the build made.
inline std::string builtPack(int n)
{
    return std::string(TM_PACK_DIR) + (n < 10 ? "pack0" : "pack") + std::to_string(n) + ".bin";
}

// Copies built pack n into dir under the name `as` (default: its own name).
inline bool copyBuiltPack(const TempDir& dir, int n, const std::string& as = "")
{
    const std::string name = as.empty() ? std::filesystem::path(builtPack(n)).filename().string() : as;
    std::error_code error;
    return std::filesystem::copy_file(builtPack(n), dir.file(name),
                                      std::filesystem::copy_options::overwrite_existing, error);
}

// Writes a pack at path holding the given entries (name, bytes).
inline bool writePack(const TempDir& dir, const std::string& path,
                      const std::vector<std::pair<std::string, std::string>>& entries)
{
    TempDir::write(path, "");
    PackWriter writer;
    if (!writer.open(path))
        return false;
    int i = 0;
    for (const auto& [name, bytes] : entries) {
        const std::string source = dir.file("entry" + std::to_string(i++) + ".src");
        TempDir::write(source, bytes);
        writer.add(name, source);
    }
    return writer.writeQuiet();
}

// Where the index record of the first entry so named starts in a pack's
// bytes; npos when the index lists none.
inline size_t entryRecord(const std::string& bytes, const std::string& entry)
{
    const size_t count = size_t(uint8_t(bytes[bytes.size() - 4])) << 8 | uint8_t(bytes[bytes.size() - 3]);
    const size_t index = bytes.size() - 6 - 128 * count;
    for (size_t r = 0; r < count; ++r) {
        const char* record = bytes.data() + index + 128 * r;
        std::string name;
        for (size_t i = 0; i < 114; ++i) {
            const char c = char(uint8_t(record[i]) - uint8_t(0x5B + 13 * (i % 23)));
            if (c == '\0')
                break;
            name += c;
        }
        if (name == entry)
            return index + 128 * r;
    }
    return std::string::npos;
}

// Breaks the first stored block of an entry of the pack at path, its first
// `length` stored bytes inverted: its zlib stream no longer inflates,
// whatever else the pack holds.
inline void damageFirstBlock(const std::string& path, const std::string& entry, size_t length = 4)
{
    std::string bytes = TempDir::read(path);
    const size_t record = entryRecord(bytes, entry);
    if (record == std::string::npos)
        return;
    size_t at = 0;
    for (size_t i = 0; i < 4; ++i)
        at = at << 8 | uint8_t(bytes[record + 114 + i]);
    for (size_t i = 0; i < length; ++i)
        bytes[at + i] = char(~bytes[at + i]);
    TempDir::write(path, bytes);
}

// Lists an entry of the pack at path as empty, as a pack holding an empty
// file lists it: size 0, no blocks (this project's writer stores none such).
// False when the pack lists no such entry.
inline bool listAsEmpty(const std::string& path, const std::string& entry)
{
    std::string bytes = TempDir::read(path);
    const size_t record = entryRecord(bytes, entry);
    if (record == std::string::npos)
        return false;
    for (size_t i = 118; i < 124; ++i)
        bytes[record + i] = '\0';
    TempDir::write(path, bytes);
    return true;
}

// Inverts bit 0 of the first letter of an entry's name in the index of the
// pack at path ("font" becomes "gont"), the rest of its record as it was:
// the name field is stored scrambled, so the record is decoded, changed and
// encoded again. False, the file as it was, when the pack lists no such entry.
inline bool flipNameLetter(const std::string& path, const std::string& entry)
{
    std::string bytes = TempDir::read(path);
    const size_t at = entryRecord(bytes, entry);
    if (at == std::string::npos)
        return false;
    auto* record = reinterpret_cast<uint8_t*>(bytes.data() + at);
    PackFormat::Record decoded = PackFormat::decodeRecord(record);
    decoded.name[0] = char(decoded.name[0] ^ 1);
    PackFormat::encodeRecord(decoded, record);
    TempDir::write(path, bytes);
    return true;
}

// Inverts one bit of the byte at offset `at` of the file at path.
inline void flipBit(const std::string& path, size_t at, int bit)
{
    std::string bytes = TempDir::read(path);
    bytes[at] = char(bytes[at] ^ (1 << bit));
    TempDir::write(path, bytes);
}

// Flips the first bit of the trailer's entry count (low byte first) that
// leaves the pack at path a pack whose entry `entry` cannot be read: a count
// raised past the entry's size table, or lowered past its record. False,
// the file as it was, when no bit does.
inline bool flipCountHiding(const std::string& path, const std::string& entry)
{
    const std::string bytes = TempDir::read(path);
    for (int bit = 0; bit < 16; ++bit) {
        flipBit(path, bytes.size() - (bit < 8 ? 3 : 4), bit % 8);
        PackReader reader;
        std::string read;
        if (reader.open(path) && !reader.readEntry(entry, read))
            return true;
        TempDir::write(path, bytes);
    }
    return false;
}

// Makes dir the working directory while it lives, then returns to the
// previous one: what the game finds must not depend on it.
class WorkingDir {
public:
    explicit WorkingDir(const TempDir& dir) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir.file(""));
    }
    ~WorkingDir()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

} // namespace GameTest
