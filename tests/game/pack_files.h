// pack_files.h -- packs for the game tests: copies of the packs the build
// makes, and small packs written from named byte strings.
#pragma once
#include "../temp_dir.h"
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

// Breaks the first stored block of an entry of the pack at path: its zlib
// stream no longer inflates, whatever else the pack holds.
inline void damageFirstBlock(const std::string& path, const std::string& entry)
{
    std::string bytes = TempDir::read(path);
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
        if (name != entry)
            continue;
        size_t at = 0;
        for (int i = 0; i < 4; ++i)
            at = at << 8 | uint8_t(record[114 + i]);
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = char(~bytes[at + i]);
    }
    TempDir::write(path, bytes);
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
