// Writes small packs into the folder given, plain and under the fuzz target's
// password: the seeds of pack_reader_fuzz (run by scripts/fuzz).
#include "engine/data/pack_format.h"
#include "engine/data/pack_writer.h"
#include "tests/fuzz/pack_fuzz.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Text lines that differ from entry to entry and compress a little.
std::string entryBytes(int entry, size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "entry " + std::to_string(entry) + " line " + std::to_string(line) + "\n";
    text.resize(size);
    return text;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    return f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0;
}

// One pack of the smallest block size holding an entry of each size.
bool writePack(const std::string& path, const std::vector<size_t>& sizes, const char* password)
{
    if (!writeFile(path, ""))
        return false;
    PackWriter writer(PackFormat::kMinBlockSize);
    if (!writer.openWithPassword(path, password))
        return false;
    std::vector<std::string> sources;
    for (size_t i = 0; i < sizes.size(); ++i) {
        sources.push_back(path + ".entry" + std::to_string(i));
        if (!writeFile(sources.back(), entryBytes(int(i), sizes[i]))
            || !writer.add("e" + std::to_string(i), sources.back()))
            return false;
    }
    const bool written = writer.writeQuiet();
    for (const std::string& source : sources)
        std::remove(source.c_str());
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pack_seeds <folder>\n");
        return 2;
    }
    const uint32_t B = PackFormat::kMinBlockSize;
    struct Seed {
        const char* name;
        std::vector<size_t> sizes;
    } seeds[] = {
        {"one_short_block", {B - 300}},
        {"three_blocks_short_last", {2 * B + 600}},
        {"two_entries_whole_blocks", {B, 2 * B}},
    };
    for (const Seed& seed : seeds)
        for (const char* password : {"", kPackFuzzPassword}) {
            const std::string path =
                std::string(argv[1]) + "/" + seed.name + (*password ? "_enciphered.bin" : "_plain.bin");
            if (!writePack(path, seed.sizes, password)) {
                std::fprintf(stderr, "pack_seeds: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}
